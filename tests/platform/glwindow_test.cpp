/*
 * Opens a real window, asks its OpenGL context which buffers it got, then writes an alpha value
 * and reads it back.
 */
#include "platform/sdl/glwindow.h"

#include <gtest/gtest.h>

#include "render/gl/glapi.h"

namespace {

TEST(GLWindowTest, ContextHasEightAlphaBitsDepthAndTwoBuffers) {
  TGLWindow window;
  ASSERT_TRUE(window.Open("context", 320, 240, false));
  GLint red, alpha, depth;
  GLboolean doubleBuffer;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
  EXPECT_EQ(red, 8);
  EXPECT_EQ(alpha, 8);
  EXPECT_GE(depth, 24);
  EXPECT_TRUE(doubleBuffer);

  // Alpha written to the frame buffer comes back: render targets rely on it.
  glClearColor(0, 0, 0, 0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned pixel = 0;
  glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
  // Alpha is the top byte of this pixel format; 0.5 of 255 is 127.5, which may round either way.
  EXPECT_NEAR(int(pixel >> 24), 128, 1);
}

}  // namespace
