// The level screen in the Italian kitchen with the game's staged pictures, faces, chef and tutorial window:
// the chef walks in and reacts while the first tutorial of level 1 walks the player through a click step.
// HM_SCREENSHOT_DIR=folder saves chef_*.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/activity/activity.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/characterengine.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/gameplay.h"
#include "support/gltest.h"
#include "support/gltestdisplay.h"
#include "support/stagedasset.h"
#include "toolkit/window/windowtypes.h"
#include "widget/standardwidgets.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"
#include "xml/stringtable.h"

namespace {

constexpr uint32_t kCocoa = 0x4A2C2AFF, kCream = 0xFFF4E0FF;

// Joins a real display with simulated play: the sandbox supplies the level and its recipe, the bot
// clicks on activities, and the chef is drawn by the test itself. Pictures are judged by counting
// pixels near a colour inside fixed rectangles, so moving the card or changing its colours means
// changing those numbers too.
class GLChefKitchenTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    // The script and the window types are registered before anything opens a window that is built
    // from them, such as the tutorial's.
    mPlay.Manager()->AttachWindowScript(new TWindowScript(nullptr, std::make_unique<TStandardWidgets>()));
    RegisterToolkitWindowTypes(mPlay.Manager());
    mPlay.Manager()->EnableStringTable(true);
    for (const char* name :
         {"backgrounds/italian.png", "ui/tutorial_panel.png", "ui/button_small_up.png",
          "ui/button_small_down.png", "ui/button_small_over.png", "gfx/icon_click.png",
          "gfx/cursorgauge_tofull.png", "gfx/cursorgauge_cursor.png", "gfx/cursorgauge_hotspot2.png",
          "gfx/scorestar.png", "gfx/scorestar_large.png", "gfx/frame.png", "gfx/icon_anim_click.png"})
      Stage("graphics", name);
    for (const char* name : {"scripts/tutorial.lua", "strings/en/strings.xml", "characters/offsets.xml",
                             "gfx/icon_anim_click.xml"})
      Stage("data", name);
    // Each animation needs both its sheet from the graphics archive and its frame script from the
    // data archive.
    for (const char* use : {"enter_01", "exit_01", "happy_01", "happy_02", "happy_03", "sad_01", "sad_02",
                            "sad_03", "idle_01", "idle_02"}) {
      Stage("graphics", std::string("characters/italian/it_") + use + ".png");
      Stage("data", std::string("characters/italian/it_") + use + ".xml");
    }
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    for (const char* name : {"click.xml", "common/serve.xml"})
      mPlay.CopyFixture(std::string("recipes/") + name, std::string("recipes/") + name);
    // Can only succeed once the strings have been staged above.
    ASSERT_TRUE(mPlay.Platform().GetStringTable()->LoadStringTable("strings/en/strings.xml"));
    mPlay.Platform().SetUpMiniVecDraw();
    // Level 1's first tutorial, anchored on the click recipe's first step.
    mPlay.WriteAsset(
        "levels/level01.xml",
        "<level><tutorial><id>1</id><title>tut_cook_title</title><onrecipe>recipe_name_01</onrecipe>"
        "<onid>1</onid><xpos>356</xpos><ypos>205</ypos><step label=\"tut_cook_1\"/>"
        "<step label=\"tut_cook_2\"/><step label=\"tut_cook_3\"/></tutorial>"
        "<tutorial><id>2</id><activated>1</activated><title>tut_stars_title</title><xpos>356</xpos>"
        "<ypos>205</ypos><step label=\"tut_stars_1\"/><iscomment>1</iscomment></tutorial></level>");
    // Comes after the recipe and level files are written. The chef follows last, when its sheets,
    // scripts and offsets are all in place.
    mSandbox = std::make_unique<CookingSandbox>(mPlay, CookingSandbox::Course{{"recipes/click.xml"}});
    mSandbox->Level()->SetTexture(TTexture::Get("backgrounds/italian.png", 0), 1.0f);
    mChef = std::make_unique<RCharacterEngine>(RCharacterEngine::eItalian);
  }
  // Takes things down in the reverse order of their making, chef first, while the display and the
  // platform still exist; those are members and go later.
  void TearDown() override {
    mChef.reset();
    mSandbox.reset();
    RTolvash::DeleteLevel();
  }
  void Stage(const char* archive, const std::string& name) {
    const std::string bytes = StagedAsset(archive, name);
    // A failed assertion leaves only this helper, so SetUp goes on with the next file; gtest then
    // skips the test body.
    ASSERT_FALSE(bytes.empty()) << name << " was not built";
    mPlay.WriteAsset(name, bytes);
  }
  // Draws the screen and the chef over it, as the level window does, and keeps its picture.
  void Draw(const std::string& name) {
    // The frame is left open on return so that the test can read its pixels. Each call therefore
    // needs an EndDraw before the next one.
    ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
    mDisplay.Clear(TColor32(0, 0, 0, 255));
    mPlay.Manager()->DrawLayer(TWindow::kDrawNormal);
    mChef->DrawAnim();
    mDisplay.Screenshot(name, TRect(0, 0, GLTestDisplay::kWidth, GLTestDisplay::kHeight));
  }
  void EndDraw() { TRenderer::GetInstance()->EndDraw(false); }
  int PixelsNear(const TRect& rect, uint32_t rgba, int tolerance) const {
    int near = 0;
    for (TColor32 c : mDisplay.Pixels(rect)) near += bool(Near(c, Rgba(rgba), tolerance));
    return near;
  }
  std::shared_ptr<RActivityTutorial> Tutorial(unsigned i = 0) const {
    return RTolvash::gLevel->mTutorials[i];
  }
  // The point (20, 20) lies in the button's own coordinates and is turned into screen coordinates
  // for the pointer. The tutorial's window must be open.
  void PressOk(unsigned i) {
    TPoint at(20, 20);
    Tutorial(i)->mWindow->GetChildWindow("tutorial_ok_button", -1)->ClientToScreen(&at);
    mPlay.Press(at);
    mPlay.Release(at);
  }

  // Declared first, so the display is made before the play and the bot that follow and is
  // destroyed after them. The bot holds on to mPlay and must stay below it.
  GLTestDisplay mDisplay;
  GamePlay mPlay;
  ActivityBot mBot{mPlay};
  std::unique_ptr<CookingSandbox> mSandbox;
  std::unique_ptr<RCharacterEngine> mChef;
};

TEST_F(GLChefKitchenTest, TheChefWalksInAndTheFirstTutorialExplainsAStep) {
  // The chef stands at the kitchen's left, his feet near (64, 400).
  const TRect chef(0, 110, 170, 400);
  // Taken before any animation was asked for, so this is the bare kitchen to compare with later.
  Draw("chef_empty");
  const std::vector<TColor32> empty = mDisplay.Pixels(chef);
  EndDraw();
  mChef->PlayAnim(RCharacterEngine::eEnter);
  // Waits for the entrance to end, for at most 5 seconds of play, rather than relying on its exact
  // length.
  ASSERT_TRUE(mPlay.RunUntil([&] { return !mChef->IsAnimating(); }, 5000));
  mPlay.Run(200);

  Draw("chef_tutorial_opened");
  const std::vector<TColor32> standing = mDisplay.Pixels(chef);
  int changed = 0;
  for (size_t i = 0; i < empty.size(); ++i) changed += !Near(standing[i], empty[i], 12);
  // The rectangle has 170 * 290 = 49300 pixels, so about a sixth of them must differ from the bare
  // kitchen.
  EXPECT_GT(changed, 8000) << "the chef stands in the kitchen";
  // The tutorial's card: cream paper, its cocoa title and first text; the second text not yet.
  const TRect card(356, 205, 696, 467);
  EXPECT_GT(PixelsNear(card, kCream, 12), 40000);
  EXPECT_GT(PixelsNear(TRect(380, 221, 674, 257), kCocoa, 40), 150);
  EXPECT_GT(PixelsNear(TRect(408, 261, 674, 309), kCocoa, 40), 150);
  // The second text's line sits 50 pixels below the first and must hold no cocoa at all until the
  // first step is done.
  EXPECT_EQ(PixelsNear(TRect(408, 311, 674, 359), kCocoa, 40), 0);
  EndDraw();

  RActivity* step = mSandbox->Placed(0, 1);
  ASSERT_NE(step, nullptr);
  // A single click completes the first tutorial step, and the run gives the second text time to
  // appear.
  mBot.Click(step, 1);
  mPlay.Run(600);
  Draw("chef_tutorial_clicked");
  EXPECT_GT(PixelsNear(TRect(408, 311, 674, 359), kCocoa, 40), 150);
  EndDraw();

  // Four more clicks, five in all, take the tutorial through its three steps.
  mBot.Click(step, 4);
  mPlay.Run(600);
  ASSERT_EQ(Tutorial()->GetCurrentStep(), 3);
  mChef->PlayAnim(RCharacterEngine::eHappy);
  mPlay.Run(300);
  Draw("chef_tutorial_done");
  // The OK caption in cream over the orange button.
  EXPECT_GT(PixelsNear(TRect(446, 401, 606, 440), kCream, 30), 100);
  EndDraw();

  // OK opens the comment that follows: its title, one text and OK, without numbers.
  PressOk(0);
  mPlay.Run(1200);
  // Compares the shared pointers, so the bar must hold the level's second tutorial itself.
  ASSERT_EQ(mSandbox->Bar(0)->mTutorial, Tutorial(1));
  Draw("chef_tutorial_comment");
  // Looks for the numbers' orange in the narrow column left of the texts, where a numbered step
  // would have it.
  EXPECT_EQ(PixelsNear(TRect(376, 261, 404, 359), 0xC96E16FF, 40), 0);
  EXPECT_GT(PixelsNear(TRect(408, 261, 674, 309), kCocoa, 40), 150);
  EndDraw();
}

}  // namespace
