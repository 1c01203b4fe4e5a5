/*
 * Reads a level's file and keeps, for each course, two arrays indexed by bar: the dish files'
 * names and the recipes made from them. ParseLevel fills both for preset dishes. DishToCourse
 * changes only the names, and LoadRecipes later makes the recipes still lacking, so the choices
 * must be complete before it runs. The tutorials stay in file order, and the lookups return the
 * first match.
 */
#include "game/level/level.h"

#include <algorithm>

#include "game/activity/activity.h"
#include "game/level/activitytutorial.h"
#include "game/shell/settings.h"
#include "render/texture.h"
#include "script/boundglobals.h"
#include "xml/xmlnode.h"

RLevel::RLevel(unsigned number) : mNumber(number) {
  BindGlobals();
  ParseLevel();
}

RLevel::~RLevel() {
  // The level owns these recipes through plain pointers, so a pointer taken from these arrays must
  // not be used after the level is gone.
  for (RRecipe** course : {mAppetizers, mEntrees, mDesserts}) {
    for (unsigned bar = 0; bar < kBars; ++bar) {
      delete course[bar];
      course[bar] = nullptr;
    }
  }
}

RRecipe** RLevel::Recipes(RRecipe::ECourse course) {
  switch (course) {
    case RRecipe::eEntree:
      return mEntrees;
    case RRecipe::eDessert:
      return mDesserts;
    default:
      return mAppetizers;
  }
}

RRecipe* const* RLevel::Recipes(RRecipe::ECourse course) const {
  // Casting const away is sound here because the other overload only picks an array and changes
  // nothing.
  return const_cast<RLevel*>(this)->Recipes(course);
}

str* RLevel::Files(RRecipe::ECourse course) {
  switch (course) {
    case RRecipe::eEntree:
      return mEntreeFiles;
    case RRecipe::eDessert:
      return mDessertFiles;
    default:
      return mAppetizerFiles;
  }
}

const str* RLevel::Files(RRecipe::ECourse course) const {
  return const_cast<RLevel*>(this)->Files(course);
}

void RLevel::ParseLevel() {
  TXmlNode document;
  // The number is padded to two digits: level 7 reads levels/level07.xml.
  document.ParseFile(str::getFormatted("levels/level%02u.xml", mNumber).c_str());
  TXmlNode* level = document.GetChild("level");
  if (!level) return;
  const TSettings* settings = TSettings::GetInstance();
  const bool alaCarte = settings && settings->GetCurrentGameMode() == TSettings::kModeAlaCarte;
  str name;
  TXmlNode* child = nullptr;
  level->ResetChildren();
  while (level->GetNextChild(name, child)) {
    if (name == "goal") {
      // In a la carte the file's goal is skipped and mGoal keeps its default of 1.
      if (!alaCarte) mGoal = child->GetContent().to_int();
    } else if (name == "kp_blurb") {
      mBlurb = child->GetContent();
    } else if (name == "kp_texture") {
      mTextureName = child->GetContent();
      mTexture = TTexture::Get(mTextureName, 0);
    } else if (name == "appetizers") {
      // Set by the element's presence, even if it holds no dish.
      mHasAppetizers = true;
      ParseCourse(child, RRecipe::eAppetizer);
    } else if (name == "entrees") {
      mHasEntrees = true;
      ParseCourse(child, RRecipe::eEntree);
    } else if (name == "desserts") {
      mHasDesserts = true;
      ParseCourse(child, RRecipe::eDessert);
    } else if (name == "tutorial") {
      mTutorials.push_back(std::make_shared<RActivityTutorial>(child));
    }
  }
}

void RLevel::ParseCourse(TXmlNode* element, RRecipe::ECourse course) {
  str name;
  TXmlNode* child = nullptr;
  element->ResetChildren();
  while (element->GetNextChild(name, child)) {
    if (name == "num") {
      const int needed = child->GetContent().to_int();
      if (course == RRecipe::eEntree)
        mEntreesNeeded = needed;
      else if (course == RRecipe::eDessert)
        mDessertsNeeded = needed;
      else
        mAppetizersNeeded = needed;
    } else if (name == "dish") {
      const int bar = child->GetAttribute("bar").to_int();
      const str file = child->GetAttribute("file");
      // Three bars are all there are: a dish for another is left out.
      if (bar < 0 || bar >= int(kBars)) {
        mProblems.push_back(str::getFormatted("puts a dish on bar %d: the bars are 0 to 2", bar));
        continue;
      }
      // A reference to the array's entry, so the delete and the new below act on the level's own
      // pointer.
      RRecipe*& recipe = Recipes(course)[bar];
      if (recipe)
        mProblems.push_back(str::getFormatted("two dishes are preset on bar %d of one course", bar));
      // The later of two dishes for one bar wins; the earlier recipe is freed first, or it would
      // leak. For an empty bar this deletes null, which does nothing.
      delete recipe;
      recipe = new RRecipe(file);
      // Storing the name as well makes a preset count in GetNumChosen and keeps DishToCourse from
      // giving its bar to another dish.
      Files(course)[bar] = file;
    }
  }
}

void RLevel::LoadRecipes() {
  for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
    for (unsigned bar = 0; bar < kBars; ++bar) {
      const str& file = Files(course)[bar];
      RRecipe*& recipe = Recipes(course)[bar];
      // A bar that has a recipe is passed over, so calling this again makes no second one.
      if (!recipe && !file.empty()) recipe = new RRecipe(file);
    }
  }
}

void RLevel::DishToCourse(const str& file, RRecipe::ECourse course, bool add) {
  str* files = Files(course);
  // Adding searches for an empty name, removing for the file itself. With a, b and an empty entry,
  // removing a frees bar 0 without moving b, and the next dish added goes to bar 0. Adding does
  // not look for duplicates: the same file added twice takes two bars.
  str* entry = std::find(files, files + kBars, add ? str() : file);
  if (entry != files + kBars) *entry = add ? file : str();
}

int RLevel::GetNumChosen(RRecipe::ECourse course) const {
  const str* files = Files(course);
  return int(std::count_if(files, files + kBars, [](const str& file) { return !file.empty(); }));
}

int RLevel::GetDishesNeeded(RRecipe::ECourse course) const {
  switch (course) {
    case RRecipe::eEntree:
      return mEntreesNeeded;
    case RRecipe::eDessert:
      return mDessertsNeeded;
    default:
      return mAppetizersNeeded;
  }
}

std::shared_ptr<RActivityTutorial> RLevel::GetContingent(int id) const {
  // A tutorial without an id opens none: -1 marks those its activity opens.
  if (id == -1) return nullptr;
  for (const auto& tutorial : mTutorials) {
    // Here mActivated holds the id of the tutorial whose closing opens this one.
    if (tutorial->mActivated == id) return tutorial;
  }
  return nullptr;
}

std::shared_ptr<RActivityTutorial> RLevel::TriggerTutorial(const str& recipeName,
                                                           const RActivity* activity) const {
  if (!activity) return nullptr;
  for (const auto& tutorial : mTutorials) {
    // All three must match: opened by an activity rather than by another tutorial, this recipe,
    // and this activity's id.
    if (tutorial->mActivated == -1 && tutorial->mOnRecipe == recipeName &&
        tutorial->mOnId == int(activity->mId))
      return tutorial;
  }
  return nullptr;
}
