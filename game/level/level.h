#pragma once

class RRecipe;

// The data of one level as the cooking reads it: its number and the recipe each of the three bars cooks
// in each course. The current level is RTolvash::gLevel.
class RLevel {
 public:
  static constexpr unsigned kBars = 3;

  explicit RLevel(unsigned number) : mNumber(number) {}
  // Deletes the recipes of every course.
  ~RLevel();
  RLevel(const RLevel&) = delete;
  RLevel& operator=(const RLevel&) = delete;

  unsigned mNumber;
  RRecipe* mAppetizers[kBars] = {};
  RRecipe* mEntrees[kBars] = {};
  RRecipe* mDesserts[kBars] = {};
};
