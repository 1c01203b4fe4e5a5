#include "game/level/level.h"

#include "game/activity/recipe.h"

RLevel::~RLevel() {
  for (RRecipe** course : {mAppetizers, mEntrees, mDesserts}) {
    for (unsigned bar = 0; bar < kBars; ++bar) {
      delete course[bar];
      course[bar] = nullptr;
    }
  }
}
