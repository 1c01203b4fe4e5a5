#pragma once

#include <memory>
#include <vector>

#include "core/str.h"

class RActivityTutorial;
class RRecipe;
class TTexture;

// The data of one level: its number and goal, the dishes of each course the player must choose, the
// recipe each of the three bars cooks in each course, and the level's activity tutorials. The current
// level is RTolvash::gLevel.
class RLevel {
 public:
  static constexpr unsigned kBars = 3;

  explicit RLevel(unsigned number) : mNumber(number) {}
  // Deletes the recipes of every course.
  ~RLevel();
  RLevel(const RLevel&) = delete;
  RLevel& operator=(const RLevel&) = delete;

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
  std::vector<std::shared_ptr<RActivityTutorial>> mTutorials;
};
