/*
 * Opens a hidden OpenGL window for a test, registers itself as the display host, sets up the
 * renderer on it, and reads back what was drawn. Pixel, Pixels and the screenshots all go through
 * ReadBackPixels, which flushes gathered quads and turns OpenGL's bottom-up rows over. They read
 * the back buffer, so they belong before a swap, which leaves its contents undefined.
 */
#include "support/gltestdisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "render/gl/glapi.h"
#include "render/gl/gldisplayhandler.h"
#include "render/renderer.h"
#include "support/imagefiles.h"
#include "window/windowmanager.h"

GLTestDisplay::GLTestDisplay() {
  // ctest labels the suites named GL* "gl", so that `ctest -LE gl` runs without a display.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // Only the first two characters count: GLWidgetTest passes, WidgetTest fails. Outside a running
  // test there is no name to check.
  if (test && std::string(test->test_suite_name()).compare(0, 2, "GL") != 0) {
    ADD_FAILURE() << "a test that opens a display belongs to a suite named GL...";
  }
  if (!mWindow.Open("test", kWidth, kHeight, false)) {
    ADD_FAILURE() << "cannot open an OpenGL window (is a display, such as xvfb-run, there?)";
    return;
  }
  TDisplayHost::SetInstance(this);
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->GetDisplayHandler()->SetDisplay(kWidth, kHeight);
  const TURect whole(0, 0, kWidth, kHeight);
  renderer->PopClippingRectangle();
  renderer->SetClippingRectangle(whole);
  renderer->PushClippingRectangle(whole);
}

GLTestDisplay::~GLTestDisplay() {
  // The window is a member and closes after this body, so the renderer is shut down while its
  // context still exists.
  TRenderer::ShutDown();
  // A display registered since then stays the host.
  if (TDisplayHost::GetInstance() == this) TDisplayHost::SetInstance(nullptr);
}

bool GLTestDisplay::BeginDraw(bool keep) {
  mWindow.MakeCurrent();
  return TGLDisplayHandler::GetInstance()->BeginDraw(keep);
}

void GLTestDisplay::EndDraw(bool swap) {
  TGLDisplayHandler::GetInstance()->EndDraw(swap);
  // Without a swap the picture stays in the back buffer and is not counted as shown.
  if (!swap) return;
  mWindow.Swap();
  ++mShownFrames;
}

TColor32 GLTestDisplay::Pixel(int x, int y) const {
  return Pixels(TRect(x, y, x + 1, y + 1))[0];
}

std::vector<TColor32> GLTestDisplay::Pixels(const TRect& rect) const {
  return ReadBackPixels(rect, kHeight);
}

void GLTestDisplay::Clear(const TColor32& color) const {
  // Quads gathered earlier must be drawn before the clear, or they would land on top of it later.
  TGLDisplayHandler::GetInstance()->Flush();
  // glClear obeys the scissor test, so it is switched off to reach the whole buffer; the push and
  // pop bring back that switch and the clear colour.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(color.Red() / 255.0f, color.Green() / 255.0f, color.Blue() / 255.0f, color.Alpha() / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glPopAttrib();
}

void GLTestDisplay::Screenshot(const std::string& name, const TRect& rect) const {
  WriteScreenshot(name, rect, kHeight);
}

bool GLTestDisplay::ScreenshotOf(TWindowManager* manager, const std::string& name) const {
  if (!TRenderer::GetInstance()->BeginDraw(false)) return false;
  Clear(TColor32(0, 0, 0, 255));
  manager->DrawLayer(TWindow::kDrawNormal);
  Screenshot(name, TRect(0, 0, kWidth, kHeight));
  TRenderer::GetInstance()->EndDraw(false);
  return true;
}

std::vector<TColor32> ReadBackPixels(const TRect& rect, int height) {
  const int width = rect.Width(), rows = rect.Height();
  std::vector<TColor32> upward(size_t(width) * rows);
  TGLDisplayHandler::GetInstance()->Flush();
  glReadBuffer(GL_BACK);
  // OpenGL counts rows from the bottom: on a height of 600, a rectangle from y 10 to 30 starts at
  // row 570. The format fills each TColor32 as a 0xAARRGGBB word.
  glReadPixels(rect.left, height - rect.bottom, width, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               upward.data());
  std::vector<TColor32> downward(upward.size());
  // Of 20 rows, the first one out is row 19 as read.
  for (int y = 0; y < rows; ++y)
    std::copy_n(&upward[size_t(rows - 1 - y) * width], width, &downward[size_t(y) * width]);
  return downward;
}

void WriteScreenshot(const std::string& name, const TRect& rect, int height) {
  if (std::getenv("HM_SCREENSHOT_DIR"))
    WriteScreenshotPixels(name, rect.Width(), ReadBackPixels(rect, height));
}

void WriteScreenshotPixels(const std::string& name, int width, const std::vector<TColor32>& pixels) {
  const char* folder = std::getenv("HM_SCREENSHOT_DIR");
  // The height is found by dividing by the width, so a width of 0 must stop here.
  if (!folder || width <= 0) return;
  const std::string png = EncodeRgbaPng(width, int(pixels.size() / size_t(width)), [&](int x, int y) {
    const TColor32 c = pixels[size_t(y) * width + x];
    return uint32_t(c.Red()) << 24 | uint32_t(c.Green()) << 16 | uint32_t(c.Blue()) << 8 | 255u;
  });
  std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary) << png;
}
