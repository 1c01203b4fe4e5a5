#include <gtest/gtest.h>

#include <string>

#include "game/activity/complex.h"
#include "game/activity/finaldish.h"
#include "game/activity/recipe.h"
#include "game/level/activitybar.h"
#include "game/level/tolvash.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/gameplay.h"
#include "support/gltestdisplay.h"
#include "widget/image.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

namespace {

// The level's screen in the Italian kitchen with the game's staged pictures and faces, cooking the
// recipes of tests/fixtures/recipes: a click, a timed and a gesture dish as appetizers, a complex dish
// as the entree.
class GLCookingScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    ASSERT_TRUE(mPlay.StageCookingScreen());
    ASSERT_TRUE(mPlay.Stage("graphics", "backgrounds/italian.png"));
    for (const char* name : {"click.xml", "timed.xml", "gesture.xml", "complex.xml", "common/serve.xml"})
      mPlay.CopyFixture(std::string("recipes/") + name, std::string("recipes/") + name);
    ASSERT_TRUE(mPlay.Platform().GetStringTable()->LoadStringTable("strings/en/strings.xml"));
    mPlay.Platform().SetUpMiniVecDraw();
    mSandbox = std::make_unique<CookingSandbox>(
        mPlay, CookingSandbox::Course{{"recipes/click.xml", "recipes/timed.xml", "recipes/gesture.xml"}},
        CookingSandbox::Course{{"recipes/complex.xml"}});
    mSandbox->Level()->SetTexture(TTexture::Get("backgrounds/italian.png", 0), 1.0f);
  }
  // Draws the screen and keeps its picture when screenshots are asked for.
  void Draw(const std::string& name) {
    ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
    mDisplay.Clear(TColor32(0, 0, 0, 255));
    mPlay.Manager()->DrawLayer(TWindow::kDrawNormal);
    mDisplay.Screenshot(name, TRect(0, 0, GLTestDisplay::kWidth, GLTestDisplay::kHeight));
  }
  void EndDraw() { TRenderer::GetInstance()->EndDraw(false); }
  RActivity* Placed(unsigned bar, unsigned id) { return mSandbox->Placed(bar, id); }
  // Runs until the bar holds the activity, and on through its fade-in.
  RActivity* WaitFor(unsigned bar, unsigned id) {
    EXPECT_TRUE(mPlay.RunUntil([&] { return Placed(bar, id); }, 5000)) << bar << " " << id;
    mPlay.Run(600);
    return Placed(bar, id);
  }
  bool AllServed() {
    for (unsigned bar = 0; bar < RTolvash::kBars; ++bar) {
      const RActivityBar* b = mSandbox->Bar(bar);
      if (b->mRecipe && !b->mFinalPlaced) return false;
    }
    return true;
  }

  GLTestDisplay mDisplay;
  GamePlay mPlay;
  ActivityBot mBot{mPlay};
  std::unique_ptr<CookingSandbox> mSandbox;
};

TEST_F(GLCookingScreenTest, TheBotCooksADishOfEveryKindToItsStars) {
  mPlay.Run(1000);
  Draw("cooking_placed");
  EndDraw();

  mBot.Cook(WaitFor(0, 1));
  mBot.Cook(WaitFor(2, 1));
  mBot.Cook(WaitFor(2, 2));
  mBot.Cook(WaitFor(1, 1));
  ASSERT_TRUE(mPlay.RunUntil([&] { return AllServed(); }, 5000));
  const RRecipe* recipes[] = {mSandbox->Bar(0)->mRecipe, mSandbox->Bar(1)->mRecipe,
                              mSandbox->Bar(2)->mRecipe};
  for (const RRecipe* recipe : recipes) EXPECT_EQ(recipe->GetStars(), 6u) << recipe->mName.c_str();
  mPlay.Run(4000);
  Draw("cooking_served");
  for (unsigned bar = 0; bar < RTolvash::kBars; ++bar) {
    const auto* dish = dynamic_cast<RFinalDish*>(Placed(bar, 9));
    ASSERT_NE(dish, nullptr);
    for (const TImage* star : dish->mStarImages) {
      ASSERT_NE(star, nullptr);
      TPoint centre(star->GetRect().Width() / 2, star->GetRect().Height() / 2);
      star->ClientToScreen(&centre);
      const TColor32 pixel = mDisplay.Pixel(centre.x, centre.y);
      EXPECT_TRUE(pixel.Red() > 200 && pixel.Green() > 150 && pixel.Red() - pixel.Blue() > 80)
          << "a golden star on bar " << bar << " at " << centre.x << ", " << centre.y;
    }
  }
  EndDraw();

  auto* complex = dynamic_cast<RComplex*>(WaitFor(0, 1));
  ASSERT_NE(complex, nullptr);
  Draw("cooking_complex_ready");
  EndDraw();
  mBot.Cook(complex);
  Draw("cooking_complex");
  EndDraw();
  ASSERT_TRUE(mPlay.RunUntil([&] { return mSandbox->Bar(0)->mFinalPlaced; }, 10000));
  EXPECT_GE(mSandbox->Bar(0)->mRecipe->GetStars(), 5u);
  mPlay.Run(4000);
  Draw("cooking_complex_served");
  EndDraw();
}

}  // namespace
