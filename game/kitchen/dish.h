#pragma once

#include <memory>

#include "core/str.h"
#include "game/activity/recipe.h"

class TTexture;

// One dish of a kitchen's dish list: a recipe the player can buy with stars and put on a level's menu.
// The recipe book fills it from the dish list file and owns it; the final dish reads its star rating.
class RDish {
 public:
  // "recipe_name_%02d" and "recipe_description_%02d" with the id, from the string table.
  str GetName() const;
  str GetDescription() const;
  // The good picture.
  std::shared_ptr<TTexture> GetTexture() const;

  int mId = -1;
  int mMinLevel = 0;  // the first current level at which the recipe book lists it
  int mStarCost = 0;  // 0: free
  // The dish was on the level's menu when the recipe book was set up: it cannot be taken off.
  bool mInLevel = false;
  RRecipe::ECourse mCourse = RRecipe::eAppetizer;
  str mXmlFile;  // the recipe file, also what the level's menu holds
  int mStarRating = 1;
  bool mSelected = false;  // on the menu being planned
  str mImageGood, mImageBad;
};
