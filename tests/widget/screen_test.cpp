#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "support/glwidgetfixture.h"
#include "text/textgraphic.h"
#include "widget/button.h"
#include "widget/image.h"
#include "widget/slider.h"
#include "widget/textedit.h"

namespace {

// The screen of tests/fixtures/widget/widgets.lua, every widget on the main menu's background, with
// the game's pictures and faces as the build staged them.
class GLWidgetScreenTest : public GLWidgetFixture {
 protected:
  void SetUp() override {
    GLWidgetFixture::SetUp();
    for (const char* name :
         {"mainmenu/background.png", "backgrounds/italian.png", "ui/slider_rail_top.png",
          "ui/slider_rail_mid.png", "ui/slider_rail_bot.png", "ui/slider_handle_normal.png",
          "ui/slider_handle_over.png", "ui/checkbox_off.png", "ui/checkbox_on.png",
          "ui/checkbox_off_over.png", "ui/checkbox_on_over.png", "ui/radio_off.png", "ui/radio_on.png",
          "ui/radio_off_over.png", "ui/radio_on_over.png", "ui/textfield_normal.png",
          "ui/button_large_up.png", "ui/button_large_down.png", "ui/button_large_over.png"})
      Stage("graphics", name);
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    // The postcard's mask: an oval as large as the kitchen picture, its edge soft over 8 pixels.
    WritePng("oval.png", 800, 600, [](int x, int y) {
      const double dx = (x - 400) / 400.0, dy = (y - 300) / 300.0;
      const double inside = std::min(1.0, std::max(0.0, (1 - std::sqrt(dx * dx + dy * dy)) * 300 / 8));
      const auto grey = uint32_t(inside * 255);
      return grey << 24 | grey << 16 | grey << 8 | 0xFFu;
    });
    std::ifstream screen(std::string(HM_TEST_FIXTURES) + "/widget/widgets.lua");
    WriteScript("scripts/widgets.lua", std::string(std::istreambuf_iterator<char>(screen), {}));
    mPlatform.SetUpMiniVecDraw();
    mScript->AddWindowType("TSlider", TSlider::ClassId());
    ASSERT_EQ(Run("PushModal('widgets'); ReadFile('scripts/widgets.lua'); DoFitToChildren()"), "");
  }
  // The pixels of the rectangle whose red, green and blue are all below the limit.
  int DarkPixels(const TRect& rect, int limit) {
    int dark = 0;
    for (TColor32 c : mDisplay.Pixels(rect)) dark += c.Red() < limit && c.Green() < limit && c.Blue() < limit;
    return dark;
  }
};

TEST_F(GLWidgetScreenTest, EveryWidgetDrawsFromTheScreenFile) {
  Get<TSlider>("music")->SetValue(0.75f, true);
  TImage* postcard = Get<TImage>("postcard");
  ASSERT_NE(postcard->GetTexture(), nullptr);
  EXPECT_EQ(postcard->GetRect(), TRect(586, 318, 786, 468));
  postcard->SetFlags(postcard->GetFlags() & ~TWindow::kFlagVisible);
  BeginFrame(0x000000FF);
  const TColor32 behindCorner = Pixel(590, 322), behindMiddle = Pixel(686, 393);
  EndFrame();
  postcard->SetFlags(postcard->GetFlags() | TWindow::kFlagVisible);

  BeginFrame(0x000000FF);
  mDisplay.Screenshot("widgets", TRect(0, 0, 800, 600));
  // The masked postcard: the background shows at its corner, the kitchen in its middle.
  EXPECT_TRUE(Near(Pixel(590, 322), behindCorner));
  EXPECT_FALSE(Near(Pixel(686, 393), behindMiddle, 20));
  // The push button's up look, left of its caption, and cream letters on it.
  EXPECT_TRUE(Near(Pixel(294, 428), TColor32(242, 140, 40, 255), 4));
  EXPECT_GT(DarkPixels(TRect(280, 398, 520, 458), 90), 30) << "the caption's outline";
  // The toggle is on (green tick box), the first radio button on (orange), the second off (cream).
  EXPECT_TRUE(Near(Pixel(292, 252), TColor32(104, 151, 56, 255), 4));
  EXPECT_TRUE(Near(Pixel(290, 300), TColor32(242, 140, 40, 255), 4));
  EXPECT_FALSE(Near(Pixel(420, 300), TColor32(242, 140, 40, 255), 40));
  // The slider's handle three quarters along (its cream middle), and the rail before it.
  const TRect handle = Get<TSlider>("music")->GetHandle()->GetRect();
  EXPECT_EQ(handle.left, 165);
  EXPECT_TRUE(Near(Pixel(272 + handle.left + 18, 186 + 18), TColor32(255, 244, 224, 255), 4));
  EXPECT_TRUE(Near(Pixel(300, 186 + 18), TColor32(239, 211, 166, 255), 8));
  // Cocoa text: the title on the sign, the paragraph, the name in its field.
  EXPECT_GT(DarkPixels(TRect(232, 32, 568, 140), 110), 200);
  EXPECT_GT(DarkPixels(TRect(28, 318, 248, 388), 110), 100);
  EXPECT_GT(DarkPixels(TRect(256, 342, 544, 372), 110), 50);
  EndFrame();
  // What the player typed shows as typed.
  EXPECT_STREQ(Get<TTextEdit>("name")->GetTextGraphic()->GetText().c_str(), "\\<b>Ana\\</b>");
}

}  // namespace
