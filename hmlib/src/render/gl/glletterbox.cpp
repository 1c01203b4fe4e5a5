/*
 * Frames are drawn into an offscreen colour and depth buffer while the display and the drawable
 * differ in size, then copied over in one scaled blit. Resize picks between that and direct
 * drawing and works out the target rectangle, which Present later fills. A nonzero frame buffer
 * name is what tells the methods that offscreen drawing is in force.
 */
#include "render/gl/glletterbox.h"

#include <algorithm>

#include "core/debug.h"
#include "render/gl/glapi.h"

TGLLetterbox::~TGLLetterbox() {
  Release();
}

TRect TGLLetterbox::Fit(int width, int height, int outputWidth, int outputHeight) {
  // An empty display has no ratio to scale by, so it gets the whole output.
  if (width <= 0 || height <= 0) return TRect(0, 0, outputWidth, outputHeight);
  // The smaller ratio lets both sides fit: 640x480 on 1920x1080 takes 2.25 rather than 3, giving
  // 1440x1080 at left 240, top 0.
  const double scale = std::min(double(outputWidth) / width, double(outputHeight) / height);
  const int fitWidth = int(width * scale + 0.5), fitHeight = int(height * scale + 0.5);
  const int left = (outputWidth - fitWidth) / 2, top = (outputHeight - fitHeight) / 2;
  return TRect(left, top, left + fitWidth, top + fitHeight);
}

void TGLLetterbox::Resize(int width, int height, int outputWidth, int outputHeight) {
  mOutput = Fit(width, height, outputWidth, outputHeight);
  mOutputHeight = outputHeight;
  if (width == outputWidth && height == outputHeight) {
    Release();
    return;
  }
  // The buffers depend on the display's size alone; for a new output size the rectangle set above
  // is enough.
  if (IsActive() && width == mWidth && height == mHeight) return;
  Release();
  mWidth = width;
  mHeight = height;
  glGenFramebuffers(1, &mFrameBuffer);
  glGenRenderbuffers(1, &mColor);
  glGenRenderbuffers(1, &mDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, mColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    WriteDbg("Cannot scale the display to the screen: no usable frame buffer");
    Release();
    // Unscaled, the display lies in the drawable's bottom-left corner (OpenGL counts rows upwards).
    mOutput = TRect(0, outputHeight - height, width, outputHeight);
  }
}

void TGLLetterbox::Present() {
  if (!IsActive()) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The scissor box would cut both the clear and the blit. The pushed attributes bring back the
  // scissor test and the clear colour.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // OpenGL rows run upwards.
  glBlitFramebuffer(0, 0, mWidth, mHeight, mOutput.left, mOutputHeight - mOutput.bottom, mOutput.right,
                    mOutputHeight - mOutput.top, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glPopAttrib();
  glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
}

void TGLLetterbox::Release() {
  if (!IsActive()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &mFrameBuffer);
  glDeleteRenderbuffers(1, &mColor);
  glDeleteRenderbuffers(1, &mDepth);
  mFrameBuffer = mColor = mDepth = 0;
}
