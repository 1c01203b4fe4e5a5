#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/asset.h"
#include "render/renderer.h"
#include "support/gltest.h"
#include "support/stagedasset.h"
#include "support/windowscriptfixture.h"
#include "toolkit/transition/overlay.h"
#include "toolkit/transition/transitionmanager.h"
#include "toolkit/window/windowtypes.h"
#include "widget/standardwidgets.h"

namespace {

constexpr uint32_t kCream = 0xFAE2BEFF, kTerracotta = 0xC8553DFF, kSage = 0x608C68FF;

// The Lua demo of tests/fixtures/toolkit: a title screen whose panel bounces in, cross-fading to the
// screen beneath it, run by its main loop script on the game's staged pictures and faces. Every step
// is one pass of the main loop and one frame; HM_SCREENSHOT_DIR=folder keeps the frames worth seeing.
class GLTransitionDemoTest : public WindowScriptFixture {
 protected:
  GLTransitionDemoTest() : WindowScriptFixture(std::make_unique<TStandardWidgets>()) {}

  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    RegisterToolkitWindowTypes(Manager());
    for (const char* name :
         {"ui/button_large_up.png", "ui/button_large_down.png", "ui/button_large_over.png"})
      Stage("graphics", name);
    Stage("fonts", "fonts/title_round.mvec");
    for (const char* name : {"demo_main.lua", "demo_first.lua", "demo_second.lua"}) {
      std::ifstream file(std::string(HM_TEST_FIXTURES) + "/toolkit/" + name);
      WriteScript(std::string("scripts/") + name, std::string(std::istreambuf_iterator<char>(file), {}));
    }
    mPlatform.SetUpMiniVecDraw();
    mScript->EnableStringTable(true);  // as in the game: labels marked "#" are shown as they stand
    RTransitionManager::CreateTransitionManager();
    std::ifstream main(std::string(HM_TEST_FIXTURES) + "/toolkit/demo_main.lua");
    ASSERT_EQ(Run(std::string(std::istreambuf_iterator<char>(main), {})), "");
    Frame();
  }
  void TearDown() override {
    RTransitionManager::DeleteTransitionManager();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  void Stage(const char* archive, const std::string& name) {
    const std::string bytes = StagedAsset(archive, name);
    ASSERT_FALSE(bytes.empty()) << name << " was not built";
    mFiles.Write("assets/" + name, bytes);
    mFiles.Rescan();
  }

  // That much later: the main task list (the script, the transition monitor), an idle tick of the
  // window manager (animations and messages), then a frame.
  void Step(uint32_t milliseconds) {
    mTime.Advance(milliseconds);
    Pass();
    Send(TEvent::kEventIdle);
    Frame();
  }
  // The modal stack with the running transition over it, as the window manager draws a frame; its
  // pixels stay readable until the next one.
  void Frame() {
    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw(false));
    mDisplay.Clear(Rgba(0x000000FF));
    Manager()->DrawLayer(TWindow::kDrawNormal);
    if (ROverlay* overlay = gTransitionManager->GetCurrent()) overlay->DoDraw(TWindow::kDrawNormal);
    renderer->EndDraw(false);
  }
  TColor32 Pixel(int x, int y) const { return mDisplay.Pixel(x, y); }
  const char* TopScreen() { return Manager()->GetTopModalWindow()->GetName().c_str(); }

  TAssetManager mAssets;
  GLTestDisplay mDisplay;
};

TEST_F(GLTransitionDemoTest, APanelBouncesInAndTheScreenCrossFadesToTheNext) {
  EXPECT_STREQ(TopScreen(), "first");
  Step(16);
  EXPECT_TRUE(Near(Pixel(50, 50), Rgba(0x000000FF)));  // black: the screen comes out of black

  TWindow* panel = Manager()->GetTopModalWindow()->GetChildWindow("panel", -1);
  ASSERT_NE(panel, nullptr);
  int highest = panel->GetRect().top;
  for (int i = 0; i < 20; ++i) {
    Step(16);
    highest = std::min(highest, int(panel->GetRect().top));
  }
  mDisplay.Screenshot("demo_bouncing", TRect(0, 0, 800, 600));
  for (int i = 0; i < 60; ++i) {
    Step(16);
    highest = std::min(highest, int(panel->GetRect().top));
  }
  EXPECT_LT(highest, 150);  // it swung past its place
  EXPECT_EQ(panel->GetRect(), TRect(200, 150, 600, 450));
  EXPECT_EQ(gTransitionManager->GetCurrent(), nullptr);
  mDisplay.Screenshot("demo_first", TRect(0, 0, 800, 600));
  EXPECT_TRUE(Near(Pixel(50, 50), Rgba(kCream)));
  EXPECT_TRUE(Near(Pixel(210, 160), Rgba(kTerracotta)));

  // The button in the middle of the panel's lower half asks for the cross-fade.
  Send(TEvent::kEventMouseDown, 400, 370);
  Send(TEvent::kEventMouseUp, 400, 370);
  ASSERT_NE(gTransitionManager->GetCurrent(), nullptr);
  Frame();
  Step(16);  // the first frame with time on the fade's clock, which counts none
  Step(125);
  mDisplay.Screenshot("demo_crossfade", TRect(0, 0, 800, 600));
  EXPECT_FLOAT_EQ(gTransitionManager->GetCurrent()->GetProgress(), 0.5f);
  EXPECT_TRUE(Near(OpaqueOf(Pixel(50, 50)),
                   TColor32((0xFA + 0x60) / 2, (0xE2 + 0x8C) / 2, (0xBE + 0x68) / 2, 0xFF), 3));

  for (int i = 0; i < 20; ++i) Step(16);
  EXPECT_EQ(gTransitionManager->GetCurrent(), nullptr);
  EXPECT_STREQ(TopScreen(), "second");
  EXPECT_EQ(Global("gDemoDone"), "true");
  mDisplay.Screenshot("demo_second", TRect(0, 0, 800, 600));
  EXPECT_TRUE(Near(Pixel(50, 50), Rgba(kSage)));
}

}  // namespace
