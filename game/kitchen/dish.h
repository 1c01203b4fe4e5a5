#pragma once

#include <memory>

#include "core/str.h"
#include "game/activity/recipe.h"

class TTexture;

// One dish of a kitchen's dish list: a recipe the player can buy and put on a level's menu.
class RDish {
 public:
  // The string table's "recipe_name_NN" and "recipe_description_NN" for the id.
  str GetName() const;
  str GetDescription() const;
  // The good picture.
  std::shared_ptr<TTexture> GetTexture() const;

  int mId = -1;
  int mMinLevel = 0;
  int mStarCost = 0;
  bool mInLevel = false;
  RRecipe::ECourse mCourse = RRecipe::eAppetizer;
  str mXmlFile;
  int mStarRating = 1;
  bool mSelected = false;
  str mImageGood, mImageBad;
};
