#pragma once

#include "core/rect.h"

// Drawing at the display's size onto a drawable of another size (full screen over a desktop of another
// size): frames go to an offscreen frame buffer of the display's size, which is shown scaled with its
// aspect kept, centred between black bars. While the sizes match, drawing goes straight to the drawable.
class TGLLetterbox {
 public:
  TGLLetterbox() = default;
  ~TGLLetterbox();
  TGLLetterbox(const TGLLetterbox&) = delete;
  TGLLetterbox& operator=(const TGLLetterbox&) = delete;

  // Where a display of width x height lies, scaled to fit with its aspect kept and centred, on an output
  // of outputWidth x outputHeight (pixels from the top-left).
  static TRect Fit(int width, int height, int outputWidth, int outputHeight);

  // Sets the sizes; the frame buffer is made, remade or dropped as they need, and bound for drawing.
  // With no frame buffer support the drawing stays on the drawable, unscaled.
  void Resize(int width, int height, int outputWidth, int outputHeight);
  bool IsActive() const { return mFrameBuffer != 0; }
  // Where the display lies on the drawable.
  const TRect& GetOutputRect() const { return mOutput; }

  // Copies the frame onto the drawable between black bars, then binds the frame buffer again.
  void Present();

 private:
  void Release();

  unsigned mFrameBuffer = 0;
  unsigned mColor = 0;
  unsigned mDepth = 0;
  int mWidth = 0, mHeight = 0;
  int mOutputHeight = 0;
  TRect mOutput;
};
