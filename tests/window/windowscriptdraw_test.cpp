/*
 * Runs a FillRect script inside a real GL frame and reads pixels back, to check that rectangles
 * reaching past the screen fill only their visible part and leave the clipping rectangle
 * unchanged.
 */
#include <gtest/gtest.h>

#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "support/gltestdisplay.h"
#include "support/windowfixture.h"
#include "window/screen.h"
#include "window/windowscript.h"

namespace {

// FillRect draws at once, while a frame is drawn.
class GLWindowScriptDrawTest : public WindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    Manager()->SetScreen(new TScreen);
    mScript = new TWindowScript(nullptr);
    Manager()->AttachWindowScript(mScript);
  }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  GLTestDisplay mDisplay;
  TWindowScript* mScript = nullptr;
};

TEST_F(GLWindowScriptDrawTest, FillRectFillsOnlyTheOnScreenPart) {
  TRenderer* renderer = TRenderer::GetInstance();
  const TColor32 white(255, 255, 255, 255), red(255, 0, 0, 255);
  ASSERT_TRUE(renderer->BeginDraw(false));
  mDisplay.Clear(white);
  renderer->Begin2d();
  const TURect clip = renderer->GetClippingRectangle();
  // The first rectangle hangs over the top left corner and covers pixels 0 to 99 each way, so (99,
  // 99) turns red and (100, 100) stays white. The second starts at x 750: (749, 599) stays white,
  // (799, 599) turns red.
  mScript->DoLuaString(
      "FillRect({ -50, -50, 100, 100 }, { 1, 0, 0, 1 }); FillRect({ 750, 550, 900, 700 }, FColor(1, 0, 0))");
  EXPECT_EQ(renderer->GetClippingRectangle(), clip);
  renderer->End2d();
  EXPECT_EQ(mDisplay.Pixel(0, 0), red);
  EXPECT_EQ(mDisplay.Pixel(99, 99), red);
  EXPECT_EQ(mDisplay.Pixel(100, 100), white);
  EXPECT_EQ(mDisplay.Pixel(749, 599), white);
  EXPECT_EQ(mDisplay.Pixel(799, 599), red);
  renderer->EndDraw(false);
}

}  // namespace
