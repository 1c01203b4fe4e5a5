/*
 * Draws toolkit windows into a real frame and reads pixels back, to check how a window's
 * background lies under its picture, blends, and keeps the size it was given. A second group loads
 * textures into a picture window and checks the scale and rectangle that result. Backgrounds
 * depend on the order of calls: the size has to be set before the colour.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/texture.h"
#include "support/casename.h"
#include "toolkit/window/window.h"
#include "toolkitfixture.h"

namespace {

// Colours are written as red, green, blue, alpha, one byte each.
constexpr uint32_t kBlack = 0x000000FF, kRed = 0xFF0000FF, kBlue = 0x0000FFFF;

class GLRWindowTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    WriteSolidPng("red.png", 20, 20, kRed);
  }
  // Each call draws a whole frame of its own on black, and the pixel is read before that frame
  // ends.
  TColor32 DrawnAt(int x, int y) {
    BeginFrame(kBlack);
    const TColor32 pixel = Pixel(x, y);
    EndFrame();
    return pixel;
  }
};

TEST_F(GLRWindowTest, TheBackgroundFillsTheWindowUnderItsPicture) {
  // A window with a picture takes the picture's size: the background has the size set before it.
  RWindow* window = Make<RWindow>("RWindow { name = 'w', x = 100, y = 50, image = 'red.png' }", "w");
  window->SetWindowSize(200, 100);
  window->SetBgColor(TColor(0, 0, 1, 1));
  BeginFrame(kBlack);
  // The window covers x from 100 to 299 and y from 50 to 149, with the 20 by 20 picture in its top
  // left corner. The points test the picture, the inside, the last pixel within, and the first
  // ones beyond the right and left edges.
  EXPECT_TRUE(Near(Pixel(105, 55), Rgba(kRed)));
  EXPECT_TRUE(Near(Pixel(250, 100), Rgba(kBlue)));
  EXPECT_TRUE(Near(Pixel(299, 149), Rgba(kBlue)));
  EXPECT_TRUE(Near(Pixel(300, 100), Rgba(kBlack)));
  EXPECT_TRUE(Near(Pixel(99, 100), Rgba(kBlack)));
  EndFrame();
}

TEST_F(GLRWindowTest, AHalfTransparentBackgroundBlendsWithWhatLiesBehind) {
  Make<RWindow>("RWindow { name = 'w', w = 100, h = 100, bgcolor = { 1, 1, 1, 0.5 } }", "w");
  // White at half alpha over black gives about 0x7F in each channel. The frame's own alpha is left
  // out of the comparison.
  EXPECT_TRUE(Near(OpaqueOf(DrawnAt(50, 50)), Rgba(0x7F7F7FFF)));
}

TEST_F(GLRWindowTest, TheBackgroundTakesNoTextureFromAPictureDrawnBefore) {
  // The picture is drawn first, so a background that kept its texture bound would come out red
  // instead of blue.
  Make<RWindow>(
      "RWindow { name = 'picture', image = 'red.png' }, "
      "RWindow { name = 'w', x = 50, y = 50, w = 100, h = 100, bgcolor = { 0, 0, 1, 1 } }",
      "w");
  EXPECT_TRUE(Near(DrawnAt(5, 5), Rgba(kRed)));
  EXPECT_TRUE(Near(DrawnAt(100, 100), Rgba(kBlue)));
}

TEST_F(GLRWindowTest, TheBackgroundKeepsTheSizeItWasSetAt) {
  auto* window = new RWindow;
  mPanel->AdoptChild(window, true);
  // The colour is set while the window has no size yet, so the later resize leaves the background
  // covering nothing at (50, 50). Setting the same colour again builds it at the new size.
  window->SetBgColor(TColor(1, 0, 0, 1));
  window->SetWindowSize(100, 100);
  EXPECT_TRUE(Near(DrawnAt(50, 50), Rgba(kBlack)));
  window->SetBgColor(TColor(1, 0, 0, 1));
  EXPECT_TRUE(Near(DrawnAt(50, 50), Rgba(kRed)));
}

struct FitCase {
  const char* name;
  int width, height;                // the image window
  int textureWidth, textureHeight;  // the texture
  // The scale asked for; with fit set it is ignored, as in the first case, which asks for 7 and
  // gets 0.5.
  float scale;
  bool fit;
  float usedScale;
  TRect rect;  // the image window afterwards
};

class GLRWindowFitTest : public GLRWindowTest, public testing::WithParamInterface<FitCase> {};

// The picture window's given size is the room the texture has to fit into. Afterwards the window
// shrinks to the scaled texture, so its rectangle follows from usedScale.
TEST_P(GLRWindowFitTest, FittingTakesTheLargestWholePercentageThatFits) {
  const FitCase& c = GetParam();
  WriteSolidPng("t.png", c.textureWidth, c.textureHeight, kRed);
  RWindow* window =
      Make<RWindow>("RWindow { name = 'w', Bitmap { name = 'pic', w = " + std::to_string(c.width) +
                        ", h = " + std::to_string(c.height) + " } }",
                    "w");
  ASSERT_TRUE(window->SetImageTexture("pic", "t.png", c.scale, c.fit));
  auto* picture = Get<TImage>("pic");
  EXPECT_EQ(picture->GetScale(), c.usedScale);
  EXPECT_EQ(picture->GetRect(), c.rect);
}

INSTANTIATE_TEST_SUITE_P(
    GLCases, GLRWindowFitTest,
    testing::Values(FitCase{"Shrunk", 300, 200, 400, 400, 7, true, 0.5f, TRect(0, 0, 200, 200)},
                    FitCase{"ShrunkToWholePercent", 100, 100, 300, 100, 1, true, 0.33f, TRect(0, 0, 99, 33)},
                    FitCase{"Grown", 50, 50, 20, 10, 1, true, 2.5f, TRect(0, 0, 50, 25)},
                    FitCase{"NotFitted", 300, 200, 40, 20, 2, false, 2, TRect(0, 0, 80, 40)}),
    NameOfCase());

TEST_F(GLRWindowTest, ATextureThatIsMissingChangesNothing) {
  WriteSolidPng("t.png", 10, 10, kRed);
  RWindow* window = Make<RWindow>("RWindow { name = 'w', Bitmap { name = 'pic', image = 't.png' } }", "w");
  auto* picture = Get<TImage>("pic");
  const std::shared_ptr<TTexture> before = picture->GetTexture();
  Logged([&] { EXPECT_FALSE(window->SetImageTexture("pic", "missing.png", 1, false)); });
  // A null texture is refused just like a missing file, even with fitting on, where the texture's
  // size would be needed.
  EXPECT_FALSE(window->SetImageTexture("pic", std::shared_ptr<TTexture>(), 1, true));
  EXPECT_EQ(picture->GetTexture(), before);
  EXPECT_EQ(picture->GetRect(), TRect(0, 0, 10, 10));
}

}  // namespace
