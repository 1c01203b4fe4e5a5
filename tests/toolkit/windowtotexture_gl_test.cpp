/*
 * Checks the texture that RUtil::WindowToTexture makes of a window by reading single pixels back.
 * PaintedWindow draws a known pattern, the fixture looks pixels up in the 40-wide image, and the
 * tests vary one condition at a time: alpha kept, alpha dropped, a window off the origin, and a
 * call between BeginFrame and EndFrame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/gltest.h"
#include "toolkit/util/util.h"
#include "window/window.h"

namespace {

// A 40 x 20 window: an opaque red left half, a half-transparent green square on the right, the rest
// untouched.
class PaintedWindow : public TWindow {
 public:
  PaintedWindow() { SetWindowSize(40, 20); }
  void Draw() override {
    TRenderer* renderer = TRenderer::GetInstance();
    TBegin2d scope;
    renderer->FillRect(TURect(0, 0, 20, 20), TColor(1, 0, 0, 1));
    renderer->FillRect(TURect(30, 0, 40, 10), TColor(0, 1, 0, 0.5f));
    scope.Done();
  }
};

class GLWindowToTextureTest : public GLTest {
 protected:
  // The texture's pixel.
  static TColor32 At(const std::vector<TColor32>& image, int x, int y) { return image[size_t(y) * 40 + x]; }
};

TEST_F(GLWindowToTextureTest, KeepingAlphaLeavesWhatTheWindowDoesNotCoverTransparent) {
  PaintedWindow window;
  mDisplay.Clear(Rgba(0x0000FFFF));  // the picture must not take the back buffer's pixels along
  std::shared_ptr<TTexture> texture = RUtil::WindowToTexture(&window, true, TColor(1, 1, 1, 1));
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), 40u);
  EXPECT_EQ(texture->GetHeight(), 20u);
  const std::vector<TColor32> image = TextureImage(texture);
  EXPECT_TRUE(Near(At(image, 5, 5), Rgba(0xFF0000FF)));
  // The square's alpha of 0.5 comes back as 0x80, with the green at full strength and not scaled
  // by the alpha.
  EXPECT_TRUE(Near(At(image, 35, 5), Rgba(0x00FF0080)));
  // (25, 15) lies between the two rectangles and (35, 15) below the green one, which ends at y 10.
  EXPECT_EQ(At(image, 25, 15).Alpha(), 0);
  EXPECT_EQ(At(image, 35, 15).Alpha(), 0);
}

TEST_F(GLWindowToTextureTest, WithoutAlphaThePictureIsOpaqueOverTheBackground) {
  PaintedWindow window;
  std::shared_ptr<TTexture> texture = RUtil::WindowToTexture(&window, false, TColor(0, 0, 1, 1));
  const std::vector<TColor32> image = TextureImage(texture);
  EXPECT_TRUE(Near(At(image, 5, 5), Rgba(0xFF0000FF)));
  EXPECT_TRUE(Near(At(image, 25, 15), Rgba(0x0000FFFF)));
  EXPECT_EQ(At(image, 35, 5).Alpha(), 255);
}

TEST_F(GLWindowToTextureTest, AWindowAwayFromTheOriginIsPicturedWhole) {
  PaintedWindow window;
  // If the window's position shifted the drawing, (5, 5) would miss the red half.
  window.SetWindowPos(300, 200);
  const std::vector<TColor32> image = TextureImage(RUtil::WindowToTexture(&window, true, TColor(1, 1, 1, 1)));
  EXPECT_TRUE(Near(At(image, 5, 5), Rgba(0xFF0000FF)));
  EXPECT_EQ(At(image, 25, 15).Alpha(), 0);
}

TEST_F(GLWindowToTextureTest, NothingIsDrawnInsideAFrame) {
  PaintedWindow window;
  BeginFrame(0x000000FF);
  std::shared_ptr<TTexture> texture = RUtil::WindowToTexture(&window, true, TColor(1, 1, 1, 1));
  EndFrame();
  ASSERT_TRUE(texture);
  // A texture is still returned, but the pixel that is red in the other tests stays transparent.
  EXPECT_EQ(At(TextureImage(texture), 5, 5).Alpha(), 0);
}

}  // namespace
