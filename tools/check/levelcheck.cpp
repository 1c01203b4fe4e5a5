/*
 * Checks the levels in ascending order, as a player meets them, then checks that every dish can be
 * served somewhere. For each level Run looks at its own numbers, its tutorials and the price of
 * the dishes it needs. The order matters because the earned and spent stars, and the dishes in
 * mBought, build up from level to level. Recipes gathers what can be cooked at a level, and the
 * tutorial checks look up their recipe names there.
 */
#include "levelcheck.h"

#include <algorithm>
#include <vector>

#include "file/file.h"
#include "game/activity/activity.h"
#include "game/activity/recipe.h"
#include "game/kitchen/dish.h"
#include "game/level/activitytutorial.h"
#include "game/level/level.h"
#include "gamedata.h"

namespace {

constexpr unsigned kFirstPreparedLevel = 4;  // levels before it cook their preset dishes only
constexpr int kMaxStarsPerRecipe = 6;
const RRecipe::ECourse kCourses[] = {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert};
// Indexed by the course's value, so the names must keep the order of RRecipe::ECourse.
const char* const kCourseNames[] = {"appetizers", "entrees", "desserts"};

// A course has a fixed row of kBars entries, and a null one is a bar without a preset.
int Presets(const RLevel& level, RRecipe::ECourse course) {
  RRecipe* const* recipes = level.Recipes(course);
  return int(std::count_if(recipes, recipes + RLevel::kBars, [](const RRecipe* r) { return r != nullptr; }));
}

// Whether the activity needs the other before it, directly or through others.
bool Requires(const RRecipe& recipe, unsigned id, unsigned other, unsigned depth = 0) {
  const RActivity* activity = recipe.GetActivity(id);
  // A chain without repeats cannot be longer than the number of activities. Going deeper means the
  // requirements form a loop, and this ends the recursion.
  if (!activity || depth > recipe.mActivities.size()) return false;
  // If activity 3 needs 2 and 2 needs 1, then asking whether 3 requires 1 finds 2 first, and the
  // nested call finds 1.
  for (unsigned required : activity->mRequirements) {
    if (required == other || Requires(recipe, required, other, depth + 1)) return true;
  }
  return false;
}

}  // namespace

void TLevelCheck::Run(TDataCheck& data) {
  int earned = 0, spent = 0;
  for (unsigned number = 1; number <= TGameData::kLevels; ++number) {
    const RLevel* level = mGame->Level(number);
    if (!level) continue;  // the reference check reports it
    CheckLevel(data, number, *level);
    CheckTutorials(data, number, *level);
    spent += BuyDishes(data, number, *level);
    // This level's goal is added only afterwards, since its dishes are bought before it is played.
    // With goals of 5 at levels 1 to 3, the dishes of level 4 may cost 15 stars but not 16. The
    // totals run on, so a shortfall is reported at each level until the earnings catch up.
    if (spent > earned)
      data.Problem(TGameData::LevelFile(number), "asks for dishes that cost " + std::to_string(spent) +
                                                     " stars by now, but a player who just "
                                                     "reaches every goal has earned " +
                                                     std::to_string(earned));
    // A negative goal is reported by CheckLevel and must not lower the total here.
    earned += std::max(0, level->mGoal);
  }
  CheckServable(data);
}

void TLevelCheck::CheckServable(TDataCheck& data) {
  for (int kitchen = 0; kitchen < 3; ++kitchen) {
    // Kitchen 1 starts at 15 * 1 + 1 = 16, and its last level is 30.
    const unsigned first = TGameData::kLevelsPerKitchen * unsigned(kitchen) + 1;
    for (const RDish* dish : mGame->Dishes(kitchen)) {
      bool servable = false;
      // The search starts at the kitchen's first level or the dish's minimum level, whichever is
      // later. In kitchen 1 a dish with minimum level 20 is looked for at levels 20 to 30. The
      // inner max keeps a value below 1 from turning into a huge unsigned number.
      for (unsigned number = std::max(first, unsigned(std::max(dish->mMinLevel, 1)));
           number < first + TGameData::kLevelsPerKitchen && !servable; ++number) {
        const RLevel* level = mGame->Level(number);
        if (!level) continue;
        const str* presets = level->Files(dish->mCourse);
        // A dish is served either as a preset, matched by its recipe file, or by choice. Choice
        // needs a prepared level that asks for more of the course than it presets.
        servable = std::find(presets, presets + RLevel::kBars, dish->mXmlFile) != presets + RLevel::kBars ||
                   (number >= kFirstPreparedLevel &&
                    level->GetDishesNeeded(dish->mCourse) > Presets(*level, dish->mCourse));
      }
      if (!servable)
        data.Problem(
            TGameData::KitchenFile(kitchen),
            "dish " + std::to_string(dish->mId) + ": no level of its kitchen presets it or has the " +
                "player choose " + kCourseNames[dish->mCourse] +
                " once the recipe book lists it, so it is never served (an achievement serves them all)");
    }
  }
}

void TLevelCheck::CheckLevel(TDataCheck& data, unsigned number, const RLevel& level) {
  const std::string file = TGameData::LevelFile(number);
  // These were collected by the level's own reader while it parsed the file.
  for (const str& problem : level.mProblems) data.Problem(file, problem.c_str());
  int recipes = 0, asked = 0, presetCount = 0;
  // Shared by all courses, so a name repeated in two different courses is found as well.
  std::set<std::string> presetNames;
  for (RRecipe::ECourse course : kCourses) {
    RRecipe* const* bars = level.Recipes(course);
    for (unsigned bar = 0; bar < RLevel::kBars; ++bar) {
      if (bars[bar] && !presetNames.insert(bars[bar]->mName.c_str()).second)
        data.Problem(file, std::string("presets ") + bars[bar]->mName.c_str() +
                               " twice: a level adds up a dish's stars by its name, so the two would merge");
    }
  }
  for (RRecipe::ECourse course : kCourses) {
    // The course's number counts its presets: the player chooses the rest.
    const int presets = Presets(level, course), needed = level.GetDishesNeeded(course);
    const std::string name = kCourseNames[course];
    // The number asked for includes the presets, so the larger of the two is what gets cooked: 3
    // needed with 1 preset makes 3, and 2 presets with 0 needed makes 2.
    recipes += std::max(presets, needed);
    asked += std::max(0, needed);
    presetCount += presets;
    if (needed > int(RLevel::kBars) || needed < 0)
      data.Problem(file, "asks for " + std::to_string(needed) + " " + name + ": a course has three bars");
    if (number < kFirstPreparedLevel && needed > presets)
      data.Problem(file, "asks for " + std::to_string(needed) + " " + name + " but presets " +
                             std::to_string(presets) +
                             ": levels 1 to 3 have no kitchen preparation to choose more");
    if (presets > 0 && number >= kFirstPreparedLevel && course != RRecipe::eEntree)
      data.Problem(file, "presets " + name + ": after level 3 only entrees may be preset");
  }
  if (number < kFirstPreparedLevel && presetCount == 0)
    data.Problem(file, "presets no dish: levels 1 to 3 cook their preset dishes only");
  if (number >= kFirstPreparedLevel && asked == 0)
    data.Problem(file, "asks for no dish: the kitchen preparation needs one chosen to go on");
  if (!level.mTextureName.empty() && data.FindPicture(level.mTextureName.c_str()).empty())
    data.Problem(file, std::string("names the picture ") + level.mTextureName.c_str() + ", which is missing");
  // The upper bound depends on the recipes counted above: two entrees and a dessert allow a goal
  // of up to 3 * 6 = 18.
  if (level.mGoal < 1)
    data.Problem(file, "needs a goal above 0");
  else if (level.mGoal > kMaxStarsPerRecipe * recipes)
    data.Problem(file, "has the goal " + std::to_string(level.mGoal) +
                           ": it must not pass 6 stars for each of its " + std::to_string(recipes) +
                           " recipes");
}

// Returns only the stars newly spent at this level, for a player who buys as cheaply as possible.
// Each purchase is remembered in mBought, so the method must run once per level, in order.
int TLevelCheck::BuyDishes(TDataCheck& data, unsigned number, const RLevel& level) {
  if (number < kFirstPreparedLevel) return 0;
  const std::string file = TGameData::LevelFile(number);
  int spent = 0;
  for (RRecipe::ECourse course : kCourses) {
    const int toChoose = level.GetDishesNeeded(course) - Presets(level, course);
    if (toChoose <= 0) continue;
    const str* presets = level.Files(course);
    std::vector<const RDish*> listed;
    for (const RDish* dish : mGame->Dishes(TGameData::Kitchen(number))) {
      // A preset dish is already on its bar and cannot be chosen again. The test for an empty file
      // name keeps a dish without a recipe file from matching an empty preset slot.
      const bool preset = !dish->mXmlFile.empty() && std::find(presets, presets + RLevel::kBars,
                                                               dish->mXmlFile) != presets + RLevel::kBars;
      if (dish->mCourse == course && dish->mMinLevel <= int(number) && !preset) listed.push_back(dish);
    }
    if (int(listed.size()) < toChoose) {
      data.Problem(file, "has the player choose " + std::to_string(toChoose) + " " + kCourseNames[course] +
                             " but its kitchen lists " + std::to_string(listed.size()) + " more by then");
    }
    // Dishes bought already first, then the cheapest.
    std::stable_sort(listed.begin(), listed.end(), [&](const RDish* a, const RDish* b) {
      // Owned dishes cost nothing more, so they go first. To choose two from an owned dish and
      // others at 2 and 3 stars, the owned one and the 2-star one are taken, and 2 stars are
      // spent.
      const bool boughtA = mBought.count(a->mId) > 0, boughtB = mBought.count(b->mId) > 0;
      return boughtA != boughtB ? boughtA : a->mStarCost < b->mStarCost;
    });
    // The second bound covers the shortage reported above: what is listed is still bought.
    for (int i = 0; i < toChoose && i < int(listed.size()); ++i) {
      // insert tells whether the dish is new, so its price is counted once over the whole game.
      if (mBought.insert(listed[i]->mId).second) spent += listed[i]->mStarCost;
    }
  }
  return spent;
}

// The map is keyed by the recipe's name label, because that is how a tutorial refers to it. It
// holds plain pointers to recipes owned by the level or by mGame.
std::map<std::string, TLevelCheck::Cooked> TLevelCheck::Recipes(unsigned number, const RLevel& level) {
  std::map<std::string, Cooked> recipes;
  for (RRecipe::ECourse course : kCourses) {
    RRecipe* const* bars = level.Recipes(course);
    for (unsigned bar = 0; bar < RLevel::kBars; ++bar) {
      if (bars[bar]) recipes[bars[bar]->mName.c_str()] = {bars[bar], course};
    }
    // Without a free choice in this course, the presets are all that can be cooked.
    if (level.GetDishesNeeded(course) <= Presets(level, course) || number < kFirstPreparedLevel) continue;
    for (const RDish* dish : mGame->Dishes(TGameData::Kitchen(number))) {
      // The file is tested before mGame loads the recipe from it. Being bought does not matter
      // here, since any listed dish might be the player's choice.
      if (dish->mCourse != course || dish->mMinLevel > int(number) || dish->mXmlFile.empty() ||
          !TFile::Exists(dish->mXmlFile))
        continue;
      const RRecipe& recipe = mGame->Recipe(dish->mXmlFile.c_str());
      // emplace does not replace an entry, so a preset recipe of the same name stays.
      recipes.emplace(recipe.mName.c_str(), Cooked{&recipe, course});
    }
  }
  return recipes;
}

void TLevelCheck::CheckTutorials(TDataCheck& data, unsigned number, const RLevel& level) {
  if (level.mTutorials.empty()) return;
  const std::string file = TGameData::LevelFile(number);
  const std::map<std::string, Cooked> recipes = Recipes(number, level);
  std::map<int, const RActivityTutorial*> firstByCourse;  // the first tutorial opened by an activity
  for (const auto& tutorial : level.mTutorials) {
    CheckTutorial(data, file, level, *tutorial, recipes);
    const auto found = recipes.find(tutorial->mOnRecipe.c_str());
    // A tutorial that follows another waits for it and cannot open by itself, so only those with
    // -1 can collide. Unknown recipes were reported by CheckTutorial.
    if (tutorial->mActivated != -1 || found == recipes.end()) continue;
    // A reference into the map: a new course starts as null, and the assignment below stores its
    // first tutorial. Two entree recipes collide, while an entree and a dessert do not, and
    // neither do several tutorials on one recipe.
    const RActivityTutorial*& first = firstByCourse[found->second.course];
    if (first && first->mOnRecipe != tutorial->mOnRecipe)
      data.Problem(file, "tutorial " + std::to_string(tutorial->mId) + " and tutorial " +
                             std::to_string(first->mId) +
                             " open on two recipes of one course: they could show on two bars at once");
    if (!first) first = tutorial.get();
  }
}

void TLevelCheck::CheckTutorial(TDataCheck& data, const std::string& file, const RLevel& level,
                                const RActivityTutorial& tutorial,
                                const std::map<std::string, Cooked>& recipes) {
  const std::string what = "tutorial " + std::to_string(tutorial.mId);
  const int steps = int(std::count_if(std::begin(tutorial.mSteps), std::end(tutorial.mSteps),
                                      [](const str& step) { return !step.empty(); }));
  if (tutorial.mIsComment && steps != 1)
    data.Problem(file,
                 what + " is a comment with " + std::to_string(steps) + " steps: a comment carries one");
  const auto found = recipes.find(tutorial.mOnRecipe.c_str());
  if (found == recipes.end()) {
    data.Problem(file,
                 what + " opens on \"" + tutorial.mOnRecipe.c_str() +
                     "\", which names no recipe of the level: give the recipe's name label (recipe_name_NN)");
    // The remaining tests need the recipe, so they stop here.
    return;
  }
  const RRecipe& recipe = *found->second.recipe;
  // A negative id is sorted out before the conversion to unsigned, which would make it a large
  // number.
  const RActivity* activity = tutorial.mOnId < 0 ? nullptr : recipe.GetActivity(unsigned(tutorial.mOnId));
  if (!activity || activity->mType == RActivity::eFinalDish) {
    data.Problem(file, what + " opens on activity " + std::to_string(tutorial.mOnId) + ", which " +
                           tutorial.mOnRecipe.c_str() + " does not have to play");
    return;
  }
  if (tutorial.mActivated == -1) return;
  const auto parent = std::find_if(level.mTutorials.begin(), level.mTutorials.end(),
                                   [&](const auto& other) { return other->mId == tutorial.mActivated; });
  if (parent == level.mTutorials.end()) {
    data.Problem(file, what + " follows tutorial " + std::to_string(tutorial.mActivated) +
                           ", which the level does not have");
    return;
  }
  // A comment is free to follow a tutorial on another recipe or an earlier activity, so the order
  // test does not apply to it.
  if (tutorial.mIsComment) return;
  // The bar stays locked while the first shows: only its own activity and those it needed are done then.
  const unsigned before = unsigned((*parent)->mOnId), after = unsigned(tutorial.mOnId);
  // Requires is asked whether the parent's activity needs this one. If the parent opens on 2 and 2
  // needs 1, then 1 is already done and a follower on 1 is reported. An activity that 2 does not
  // depend on passes.
  if ((*parent)->mOnRecipe != tutorial.mOnRecipe || after == before || Requires(recipe, before, after))
    data.Problem(file,
                 what + " follows tutorial " + std::to_string(tutorial.mActivated) +
                     " but is no comment: it must open on an activity of the same recipe that comes after");
}
