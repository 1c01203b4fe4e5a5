#include "widget/image.h"

#include <gtest/gtest.h>

#include <string>

#include "render/texture.h"
#include "support/glwidgetfixture.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0x808080FF;

// Images in the panel. "quarters.png" is 20 x 10: red top left, green top right, blue bottom left,
// white bottom right.
class GLImageTest : public GLWidgetFixture {
 protected:
  void SetUp() override {
    GLWidgetFixture::SetUp();
    WritePng("quarters.png", 20, 10,
             [](int x, int y) { return y < 5 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite); });
    WriteSolidPng("wide.png", 100, 50, kRed);
  }
  TImage* MakeImage(const std::string& keys) {
    return Make<TImage>("Bitmap { name = 'i', " + keys + " }", "i");
  }
  bool Opaque(TWindow* window) { return (window->GetFlags() & TWindow::kFlagOpaque) != 0; }
};

TEST_F(GLImageTest, AnImageTakesItsPicturesScaledSizeTurnedWithIt) {
  TImage* image = MakeImage("image = 'wide.png', scale = 1.5");
  EXPECT_EQ(image->GetRect(), TRect(0, 0, 150, 75));
  image->SetRotate(true);
  EXPECT_EQ(image->GetRect(), TRect(0, 0, 75, 150));
  // The description places it; a window that has a size keeps it.
  TImage* placed = Make<TImage>(
      "Bitmap { name = 'placed', image = 'wide.png', x = 10, y = 20, w = 30, rotate = true }", "placed");
  EXPECT_EQ(placed->GetRect(), TRect(10, 20, 60, 120));
}

TEST_F(GLImageTest, AMaskWithoutAPictureMakesNoTexture) {
  TImage* image = MakeImage("mask = 'wide.png', w = 30, h = 20");
  EXPECT_EQ(image->GetTexture(), nullptr);
  EXPECT_EQ(image->GetRect(), TRect(0, 0, 30, 20));
  EXPECT_EQ(Run("loaded = ImageLoaded('i')"), "");
  EXPECT_EQ(Global("loaded"), "false");
  Run("SetBitmap('i', 'wide.png', 0.5); loaded = ImageLoaded('i')");
  EXPECT_EQ(Global("loaded"), "true");
  EXPECT_EQ(image->GetRect(), TRect(0, 0, 50, 25));
}

TEST_F(GLImageTest, OpaqueOnlyAtFullAlpha) {
  TImage* image = MakeImage("image = 'wide.png'");
  EXPECT_TRUE(Opaque(image));
  image->SetAlpha(0.999f);
  EXPECT_FALSE(Opaque(image));
  image->SetAlpha(1);
  EXPECT_TRUE(Opaque(image));
  EXPECT_FALSE(Opaque(Make<TImage>("Bitmap { name = 'clear', image = 'wide.png', alpha = true }", "clear")));
}

// A screen-sized container without a picture draws nothing, so the screens below it must still be drawn:
// frames do not clear the display, and a dimmed dialog in such a container would otherwise shade whatever
// the last frame left, darker with every frame. Given a picture, it hides them.
TEST_F(GLImageTest, OnlyAContainerWithAPictureHidesTheScreensBelowIt) {
  WriteSolidPng("shade.png", 8, 8, 0x00000080);
  WriteSolidPng("screen.png", 800, 600, kWhite);
  MakeImage("image = 'wide.png', scale = 4");  // red over the dialog below, from (0, 0) to (400, 200)
  mPanel->mLogDraws = true;
  ProbeModal* top = Push("top", TRect(0, 0, 800, 600));
  ASSERT_EQ(BuildIn(top,
                    "Bitmap { name = 'container', w = 800, h = 600,"
                    "  Bitmap { name = 'shade', image = 'shade.png', alpha = true, scale = 100 } }"),
            "");
  Take();
  BeginFrame(kBlue);
  EXPECT_NEAR(Pixel(100, 100).Red(), 127, 3) << "the red below, shaded";
  EXPECT_NEAR(Pixel(100, 100).Blue(), 0, 3);
  EndFrame();
  EXPECT_EQ(Take(), ProbeLog{"panel:draw"});

  Get<TImage>("container")->SetTexture(TTexture::Get("screen.png"), 1);
  BeginFrame(kBlue);
  EXPECT_NEAR(Pixel(100, 100).Green(), 127, 3) << "the white picture, shaded";
  EndFrame();
  EXPECT_EQ(Take(), ProbeLog{}) << "nothing below the picture is drawn";

  Get<TImage>("container")->SetTexture(nullptr, 1);
  BeginFrame(kBlue);
  EXPECT_NEAR(Pixel(100, 100).Red(), 127, 3) << "the red below again, once the picture is gone";
  EndFrame();
  EXPECT_EQ(Take(), ProbeLog{"panel:draw"});
}

TEST_F(GLImageTest, TurningToTheSameSettingChangesNothing) {
  TImage* image = MakeImage("image = 'wide.png'");
  mTime.Advance(100);
  Send(TEvent::kEventIdle);  // draws, which leaves the screen valid
  ASSERT_FALSE(Manager()->IsInvalid());
  image->SetRotate(false);
  EXPECT_FALSE(Manager()->IsInvalid());
  image->SetRotate(true);
  EXPECT_TRUE(Manager()->IsInvalid());
}

TEST_F(GLImageTest, PicturesDrawFromTheWindowsCornerMirroredOrTurned) {
  MakeImage("image = 'quarters.png', x = 100, y = 100, scale = 2");
  Make<TImage>("Bitmap { name = 'mirrored', image = 'quarters.png', x = 200, y = 100, hflip = true }",
               "mirrored");
  Make<TImage>("Bitmap { name = 'turned', image = 'quarters.png', x = 300, y = 100, rotate = true }",
               "turned");
  Make<TImage>("Bitmap { name = 'faded', image = 'quarters.png', x = 340, y = 100 }", "faded")
      ->SetAlpha(0.5f);
  BeginFrame(0x000000FF);
  // Scaled twice: 40 x 20 from (100, 100).
  EXPECT_TRUE(Near(Pixel(105, 105), Rgba(kRed)));
  EXPECT_TRUE(Near(Pixel(135, 105), Rgba(kGreen)));
  EXPECT_TRUE(Near(Pixel(135, 115), Rgba(kWhite)));
  EXPECT_TRUE(Near(Pixel(141, 105), Rgba(0x000000FF)));
  EXPECT_TRUE(Near(Pixel(205, 102), Rgba(kGreen)));
  EXPECT_TRUE(Near(Pixel(215, 102), Rgba(kRed)));
  // A quarter turn clockwise in a window of 10 x 20: the left column comes to the top.
  EXPECT_TRUE(Near(Pixel(302, 102), Rgba(kBlue)));
  EXPECT_TRUE(Near(Pixel(308, 102), Rgba(kRed)));
  EXPECT_TRUE(Near(Pixel(308, 118), Rgba(kGreen)));
  EXPECT_TRUE(Near(Pixel(310, 102), Rgba(0x000000FF)));
  EXPECT_NEAR(Pixel(342, 102).Red(), 127, 3) << "half of the red over black";
  EndFrame();
}

TEST_F(GLImageTest, AMasksRedBecomesThePicturesAlpha) {
  WritePng("mask.png", 20, 10, [](int x, int) { return x < 10 ? 0x000000FFu : 0xFFFFFFFFu; });
  MakeImage("image = 'quarters.png', mask = 'mask.png', alpha = true, x = 100, y = 100");
  BeginFrame(kGrey);
  EXPECT_TRUE(Near(Pixel(102, 102), Rgba(kGrey)));
  EXPECT_TRUE(Near(Pixel(115, 102), Rgba(kGreen)));
  EndFrame();
}

}  // namespace
