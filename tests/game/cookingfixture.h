#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/activity/activity.h"
#include "game/activity/recipe.h"
#include "game/level/activitybar.h"
#include "game/level/tolvash.h"
#include "support/gameplay.h"

// A level window whose first bar cooks one recipe written in the test, with a bot to play it.
class CookingTest : public testing::Test {
 protected:
  // The recipe's actions (a final dish with id 99 follows them) go to bar 0 as its appetizer.
  void Cook(const std::string& actions, const std::string& name = "recipe_name_07") {
    mPlay.WriteAsset("recipes/test.xml", "<recipe name=\"" + name + "\">" + actions +
                                             "<action type=\"finaldish\"><id>99</id></action></recipe>");
    mSandbox = std::make_unique<CookingSandbox>(mPlay, CookingSandbox::Course{{"recipes/test.xml"}});
    mPlay.Run(GamePlay::kTick);
  }
  RActivityBar* Bar() const { return mSandbox->Bar(0); }
  RRecipe* Recipe() const { return Bar()->mRecipe; }
  // The placed activity of that id.
  template <class T = RActivity>
  T* Placed(unsigned id) const {
    return dynamic_cast<T*>(mSandbox->Placed(0, id));
  }
  // Runs until the bar has scored and removed the activity.
  bool RunUntilRemoved(unsigned id) {
    return mPlay.RunUntil([&] { return !mSandbox->Placed(0, id); }, 5000);
  }

  GamePlay mPlay;
  ActivityBot mBot{mPlay};
  std::unique_ptr<CookingSandbox> mSandbox;
};
