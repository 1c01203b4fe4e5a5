#include <gtest/gtest.h>

#include <string>

#include "game/activity/activity.h"
#include "game/activity/timed.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/tolvash.h"
#include "render/renderer.h"
#include "support/gameplay.h"
#include "support/gltestdisplay.h"
#include "window/windowmanager.h"

namespace {

// The game's level screen drawn on its staged pictures while the bot cooks level 1.
class GLLevelScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    mScreen.StagePictures();
    mPlay.Platform().SetUpMiniVecDraw();
    ASSERT_NE(mScreen.Open(), nullptr);
  }
  void Shot(const std::string& name) { ASSERT_TRUE(mDisplay.ScreenshotOf(mPlay.Manager(), name)); }

  GLTestDisplay mDisplay;
  GamePlay mPlay;
  LevelScreen mScreen{mPlay};
  ActivityBot mBot{mPlay};
};

// Bar 0's activity of that kind, once it is placed, in place and faded in.
RActivity* WaitFor(GamePlay& play, RActivityBar* bar, RActivityType::EActivity kind) {
  RActivity* found = nullptr;
  play.RunUntil(
      [&] {
        for (RActivity* activity : bar->mSlots) {
          if (activity && activity->mType == kind && !activity->mFinished && !activity->mFade &&
              bar->GetRect().left == bar->mTargetPos.x)
            found = activity;
        }
        return found != nullptr;
      },
      20000);
  return found;
}

TEST_F(GLLevelScreenTest, LevelOneInProgress) {
  RActivityBar* bar = mScreen.Level()->mBars[0];
  RActivity* chop = WaitFor(mPlay, bar, RActivityType::eClick);
  ASSERT_NE(chop, nullptr);
  mPlay.Run(300);
  Shot("level1_appetizer");
  mBot.Click(chop, 2);
  mPlay.Run(200);
  Shot("level1_chopping");
  mBot.Cook(chop);
  // The first tutorial's OK once the chopping is done; the next one explains the toast's timer.
  ASSERT_TRUE(mPlay.RunUntil([&] { return mBot.CloseTutorials(mScreen.Level()); }, 2000));
  ASSERT_TRUE(mPlay.RunUntil([&] { return bar->mTutorial && bar->mTutorial->mId == 2; }, 2000));
  mPlay.Run(600);
  Shot("level1_tutorial_timer");
  auto* toast = static_cast<RTimed*>(WaitFor(mPlay, bar, RActivityType::eTimed));
  ASSERT_NE(toast, nullptr);
  mBot.Click(toast, 1);
  mPlay.RunUntil([&] { return toast->mProgress + 100 >= unsigned(toast->mTarget); }, 10000);
  Shot("level1_toasting");
  mBot.Click(toast, 1);
  ASSERT_TRUE(mPlay.RunUntil(
      [&] {
        mBot.CloseTutorials(mScreen.Level());
        return bar->mFinalPlaced;
      },
      10000));
  mPlay.Run(4000);
  Shot("level1_served");
  // The entree, cooked as well as the bot can, shot half-way.
  ASSERT_TRUE(mPlay.RunUntil([&] { return mScreen.Level()->mEntreesLoaded; }, 20000));
  mPlay.Run(1000);
  for (RActivity* activity : bar->mSlots) {
    if (activity && activity->mType != RActivityType::eFinalDish) {
      Shot("level1_entree");
      break;
    }
  }
}

}  // namespace
