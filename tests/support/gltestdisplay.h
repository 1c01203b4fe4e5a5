#pragma once

#include <string>
#include <vector>

#include "core/color.h"
#include "core/rect.h"
#include "platform/sdl/glwindow.h"
#include "render/displayhost.h"

class TWindowManager;

// A hidden 800x600 window with the engine's OpenGL context, registered as the display host, and a
// fresh renderer set up on it the way the platform layer does at start-up. Foreground, cursor and mouse
// are set by the test. At the end the renderer is shut down and the host unregistered.
class GLTestDisplay : public TDisplayHost {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  GLTestDisplay();
  ~GLTestDisplay() override;
  GLTestDisplay(const GLTestDisplay&) = delete;
  GLTestDisplay& operator=(const GLTestDisplay&) = delete;

  bool IsOpen() const { return mWindow.IsOpen(); }

  bool BeginDraw(bool keep) override;
  void EndDraw(bool swap) override;
  bool IsFullscreen() const override { return false; }
  bool IsForeground() const override { return mForeground; }
  bool IsCursorShown() const override { return mCursorShown; }
  TPoint GetMouse() const override { return mMouse; }

  // The back buffer's pixel at window coordinates (y downwards), once the quads gathered so far are drawn.
  TColor32 Pixel(int x, int y) const;
  // A rectangle of the back buffer, rows from the top.
  std::vector<TColor32> Pixels(const TRect& rect) const;
  // Fills the whole back buffer with one colour, outside any drawing state.
  void Clear(const TColor32& color) const;
  // When HM_SCREENSHOT_DIR is set, writes the back buffer's rectangle there as name.png.
  void Screenshot(const std::string& name, const TRect& rect) const;
  // Draws the manager's windows on black and writes the whole screen as Screenshot does; false when
  // drawing could not begin.
  bool ScreenshotOf(TWindowManager* manager, const std::string& name) const;

  bool mForeground = true;
  bool mCursorShown = true;
  TPoint mMouse;
  int mShownFrames = 0;  // frames ended with a swap

 private:
  TGLWindow mWindow;
};

// A rectangle of the current context's back buffer (window coordinates, y downwards, on a window of that
// height), rows from the top, once the quads gathered so far are drawn.
std::vector<TColor32> ReadBackPixels(const TRect& rect, int height);
// When HM_SCREENSHOT_DIR is set, writes the back buffer's rectangle there as name.png.
void WriteScreenshot(const std::string& name, const TRect& rect, int height);
// When HM_SCREENSHOT_DIR is set, writes the pixels (rows from the top, width a row) there as name.png.
void WriteScreenshotPixels(const std::string& name, int width, const std::vector<TColor32>& pixels);
