#pragma once

#include <memory>
#include <vector>

#include "core/str.h"
#include "game/activity/recipe.h"

class RActivity;
class RActivityTutorial;
class TBoundGlobals;
class TTexture;
class TXmlNode;

// The data of one level, read from "levels/levelNN.xml" when it is made: its goal, how many dishes of
// each course the player chooses, the recipe each of the three bars cooks in each course (preset by the
// file or chosen in the kitchen preparation), the kitchen preparation's tip and picture and the level's
// activity tutorials. The current level is RTolvash::gLevel; the Lua global "LoadRecipes" reaches the
// level made last while it lives.
class RLevel {
 public:
  static constexpr unsigned kBars = 3;

  explicit RLevel(unsigned number);
  // Deletes the recipes of every course.
  ~RLevel();
  RLevel(const RLevel&) = delete;
  RLevel& operator=(const RLevel&) = delete;

  // Reads the level file; a missing file leaves the defaults.
  void ParseLevel();
  // Every chosen dish that has no recipe yet gets one; preset dishes keep theirs.
  void LoadRecipes();
  // With add, the course's first empty entry takes the file; without, the first entry holding it is
  // emptied. A full course or a file not chosen changes nothing.
  void DishToCourse(const str& file, RRecipe::ECourse course, bool add);
  // Entries of the course that hold a file, presets included.
  int GetNumChosen(RRecipe::ECourse course) const;
  int GetNumAppetizersChosen() const { return GetNumChosen(RRecipe::eAppetizer); }
  int GetNumEntreesChosen() const { return GetNumChosen(RRecipe::eEntree); }
  int GetNumDessertsChosen() const { return GetNumChosen(RRecipe::eDessert); }
  int GetDishesNeeded(RRecipe::ECourse course) const;
  // The first tutorial that the closing of tutorial id opens; empty when none, and for id -1.
  std::shared_ptr<RActivityTutorial> GetContingent(int id) const;
  // The first tutorial an activity opens that is anchored on this recipe and activity; empty when none.
  std::shared_ptr<RActivityTutorial> TriggerTutorial(const str& recipeName, const RActivity* activity) const;

  // The course's recipes and files, by bar; any course other than entrees and desserts is appetizers.
  RRecipe** Recipes(RRecipe::ECourse course);
  RRecipe* const* Recipes(RRecipe::ECourse course) const;
  str* Files(RRecipe::ECourse course);
  const str* Files(RRecipe::ECourse course) const;

  unsigned mNumber;
  int mGoal = 1;
  bool mHasAppetizers = false, mHasEntrees = false, mHasDesserts = false;
  bool mGoalReached = false;
  int mAppetizersNeeded = 0, mEntreesNeeded = 0, mDessertsNeeded = 0;
  RRecipe* mAppetizers[kBars] = {};
  RRecipe* mEntrees[kBars] = {};
  RRecipe* mDesserts[kBars] = {};
  str mAppetizerFiles[kBars], mEntreeFiles[kBars], mDessertFiles[kBars];
  str mBlurb;
  std::shared_ptr<TTexture> mTexture;
  str mTextureName;  // the picture's name, as the file gives it
  std::vector<std::shared_ptr<RActivityTutorial>> mTutorials;
  // What was wrong with the level file as it was read, each a phrase; the data check reports them.
  std::vector<str> mProblems;

 private:
  // A course element: preset dishes and the number to choose.
  void ParseCourse(TXmlNode* element, RRecipe::ECourse course);
  void BindGlobals();

  std::unique_ptr<TBoundGlobals> mGlobals;
};
