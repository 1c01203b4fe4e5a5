#include "game/level/level.h"

#include "game/activity/recipe.h"
#include "game/level/activitytutorial.h"
#include "render/texture.h"

RLevel::~RLevel() {
  for (RRecipe** course : {mAppetizers, mEntrees, mDesserts}) {
    for (unsigned bar = 0; bar < kBars; ++bar) {
      delete course[bar];
      course[bar] = nullptr;
    }
  }
}
