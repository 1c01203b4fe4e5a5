#include <gtest/gtest.h>

#include <string>

#include "game/activity/activity.h"
#include "game/level/activitybar.h"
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
    for (const char* name : {"click.xml", "timed.xml", "gesture.xml", "complex.xml", "common/serve.xml"})
      mPlay.CopyFixture(std::string("recipes/") + name, std::string("recipes/") + name);
    mPlay.WriteAsset(
        "levels/level01.xml",
        "<level><goal>20</goal>"
        "<appetizers><dish bar=\"0\" file=\"recipes/click.xml\"/>"
        "<dish bar=\"1\" file=\"recipes/timed.xml\"/><dish bar=\"2\" file=\"recipes/gesture.xml\"/>"
        "</appetizers><entrees><dish bar=\"1\" file=\"recipes/complex.xml\"/></entrees>"
        "<desserts><dish bar=\"2\" file=\"recipes/timed.xml\"/></desserts></level>");
    mPlay.Platform().SetUpMiniVecDraw();
    ASSERT_NE(mScreen.Open(), nullptr);
  }
  void Shot(const std::string& name) {
    ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
    mDisplay.Clear(TColor32(0, 0, 0, 255));
    mPlay.Manager()->DrawLayer(TWindow::kDrawNormal);
    mDisplay.Screenshot(name, TRect(0, 0, GLTestDisplay::kWidth, GLTestDisplay::kHeight));
    TRenderer::GetInstance()->EndDraw(false);
  }

  GLTestDisplay mDisplay;
  GamePlay mPlay;
  LevelScreen mScreen{mPlay};
  ActivityBot mBot{mPlay};
};

TEST_F(GLLevelScreenTest, LevelOneInProgress) {
  mPlay.Run(1000);
  Shot("level1_start");
  RActivityBar* bar = mScreen.Level()->mBars[1];
  mBot.Click(bar->mSlots[0], 1);
  mPlay.Run(700);
  Shot("level1_timing");
  mPlay.Run(5000);
  Shot("level1_later");
}

}  // namespace
