#pragma once

#include <cstdint>
#include <string>

#include "render/gl/glapi.h"
#include "support/gltest.h"
#include "support/widgetfixture.h"

// Widgets drawn on a real display: the fixture of the widget tests over a hidden 800x600 window, with
// pictures written into the sandbox's assets.
class GLWidgetFixture : public WidgetFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    WidgetFixture::SetUp();
  }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  // An RGBA PNG under assets/; pixel(x, y) gives 0xRRGGBBAA.
  template <class Pixel>
  void WritePng(const std::string& name, int width, int height, Pixel pixel) {
    mFiles.Write("assets/" + name, EncodeRgbaPng(width, height, pixel));
    mFiles.Rescan();
  }
  void WriteSolidPng(const std::string& name, int width, int height, uint32_t rgba) {
    WritePng(name, width, height, [rgba](int, int) { return rgba; });
  }
  // Draws the modal stack over a background of one 0xRRGGBBAA colour; its pixels can be read until
  // EndFrame.
  void BeginFrame(uint32_t background) {
    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw(false));
    mDisplay.Clear(Rgba(background));
    Manager()->DrawLayer(TWindow::kDrawNormal);
  }
  void EndFrame() { TRenderer::GetInstance()->EndDraw(false); }
  TColor32 Pixel(int x, int y) const { return mDisplay.Pixel(x, y); }

  GLTestDisplay mDisplay;
};
