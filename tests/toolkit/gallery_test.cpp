#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "render/texture.h"
#include "sprite/sprite.h"
#include "toolkit/gauge/bar.h"
#include "toolkit/gauge/dial.h"
#include "toolkit/widget/activetext.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/window/scrollable.h"
#include "toolkit/window/spritelayer.h"
#include "toolkitfixture.h"
#include "widget/slider.h"
#include "xml/stringtable.h"

namespace {

constexpr uint32_t kCocoa = 0x4A2C2AFF, kCream = 0xFFF4E0FF, kClear = 0x00000000;

// A floating score that never ends.
class FloatingScore : public RActiveText {
 public:
  FloatingScore(const char* text, int x, int y)
      : RActiveText(text, TPoint(x, y), 120, 40, 5 /* centred both ways */, "fonts/title_round.mvec", 26,
                    TColor(0.95f, 0.55f, 0.16f, 1)) {}
};

// The screen of tests/fixtures/toolkit/gallery.lua, every toolkit widget on the main menu's
// background, with the game's pictures and faces as the build staged them.
class GLGalleryTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    for (const char* name :
         {"mainmenu/background.png",      "ui/frame_panel.png",          "ui/frame_dialog.png",
          "ui/button_small_up.png",       "ui/button_small_down.png",    "ui/button_small_over.png",
          "ui/button_small_disabled.png", "ui/listrow_off.png",          "ui/listrow_on.png",
          "ui/listrow_off_over.png",      "ui/checkbox_off.png",         "ui/checkbox_on.png",
          "ui/checkbox_off_over.png",     "ui/slider_rail_top.png",      "ui/slider_rail_mid.png",
          "ui/slider_rail_bot.png",       "ui/slider_handle_normal.png", "ui/slider_handle_over.png",
          "ui/textfield_normal.png",      "gfx/cursorgauge_tofull.png",  "gfx/holder_dish.png",
          "gfx/overlay_circlearrow.png",  "gfx/scorestar.png",           "match3/board.png",
          "match3/piece_00.png",          "match3/piece_01.png",         "match3/piece_02.png",
          "match3/piece_03.png"})
      Stage("graphics", name);
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    // The game's English texts group the score's digits.
    Stage("data", "strings/en/strings.xml");
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings/en/strings.xml"));
    // The dial's face, a cream half disc with a cocoa rim, and its needle, pointing right from its pivot.
    WritePng("dialface.png", 140, 140, [](int x, int y) {
      const double d = std::hypot(x - 70 + 0.5, y - 80 + 0.5);
      if (y > 84 || d > 66) return kClear;
      return d > 61 ? kCocoa : kCream;
    });
    WritePng("needle.png", 60, 12, [](int x, int y) {
      const double half = 6 * (1 - x / 66.0);
      return std::abs(y - 5.5) <= half ? 0xC8553DFFu : kClear;
    });
    mScript->AddWindowType("TSlider", TSlider::ClassId());
    std::ifstream screen(std::string(HM_TEST_FIXTURES) + "/toolkit/gallery.lua");
    WriteScript("scripts/gallery.lua", std::string(std::istreambuf_iterator<char>(screen), {}));
    mPlatform.SetUpMiniVecDraw();
    ASSERT_EQ(Run("PushModal('gallery'); ReadFile('scripts/gallery.lua'); DoFitToChildren()"), "");
  }
  // The pixels of the rectangle near the colour.
  int PixelsNear(const TRect& rect, uint32_t rgba, int tolerance) {
    int near = 0;
    for (TColor32 c : mDisplay.Pixels(rect)) near += Near(c, Rgba(rgba), tolerance);
    return near;
  }
};

TEST_F(GLGalleryTest, EveryToolkitWidgetDrawsFromTheScreenFile) {
  // The score counted up, pieces on the board, two points floating over it, the list scrolled down.
  auto* score = Get<RScorer>("score");
  score->AddScore(12450, 1, 0);
  while (score->GetShownScore() != score->GetTotalScore()) score->OnTaskAnimate();
  auto* sprites = Get<RSpriteLayer>("sprites");
  const char* pieces[] = {"match3/piece_00.png", "match3/piece_01.png", "match3/piece_02.png",
                          "match3/piece_03.png"};
  for (int i = 0; i < 16; ++i) {
    std::shared_ptr<TSprite> piece = TSprite::Create(0, TTexture::Get(pieces[(i * 7 + i / 4) % 4]));
    piece->mDrawSpec.mMatrix.Scale(0.6f);
    piece->mDrawSpec.mMatrix(2, 0) = 47 + 61.f * float(i % 4);
    piece->mDrawSpec.mMatrix(2, 1) = 47 + 61.f * float(i / 4);
    sprites->AddSprite(piece);
  }
  auto* texts = Get<RActiveTextLayer>("texts");
  texts->AdoptText(new FloatingScore("<outline color='4A2C2A' size='2'>+150</outline>", 108, 78));
  texts->AdoptText(new FloatingScore("<outline color='4A2C2A' size='2'>+300</outline>", 200, 170));
  Get<TSlider>("scroll")->SetValue(0.5f, false);
  Manager()->DispatchMessages();

  BeginFrame(0x000000FF);
  mDisplay.Screenshot("toolkit_gallery", TRect(0, 0, 800, 600));
  // The bar's orange fill stops three fifths along.
  const TColor32 filled = Pixel(30 + 30, 297), empty = Pixel(30 + 110, 297);
  EXPECT_FALSE(Near(filled, empty, 30));
  // The needle crosses the dial's face up and to the left of its pivot.
  EXPECT_GT(PixelsNear(TRect(40 + 20, 320 + 20, 40 + 70, 320 + 80), 0xC8553DFF, 8), 40);
  // The frames' cream insides, the framed title and the disabled button's grey look.
  EXPECT_GT(PixelsNear(Get<TWindow>("hud")->GetRect(), kCream, 12), 1000);
  EXPECT_GT(PixelsNear(TRect(330, 30, 670, 80), kCocoa, 30), 150) << "the title's letters";
  EXPECT_TRUE(Get<RDisableButton>("locked")->IsDisabled());
  EXPECT_EQ(Get<RDisableButton>("locked")->GetCurrentLayer(), 3);
  // The list moved up by half of what reaches past it.
  EXPECT_EQ(Get<RScrollable>("list")->GetInterior()->GetRect().top, -(265 - 216) / 2);
  EndFrame();
}

}  // namespace
