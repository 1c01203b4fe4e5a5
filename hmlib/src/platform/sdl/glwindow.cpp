#include "platform/sdl/glwindow.h"

#include <SDL.h>

#include "core/debug.h"

TGLWindow::~TGLWindow() {
  Close();
}

bool TGLWindow::Open(const char* title, unsigned width, unsigned height, bool hidden) {
  if (IsOpen()) return true;
  if (!mVideoStarted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      WriteDbg("Cannot start the video system: %s", SDL_GetError());
      return false;
    }
    mVideoStarted = true;
  }

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  mWindow =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(width), int(height), flags);
  if (!mWindow) {
    WriteDbg("Cannot open a %ux%u window: %s", width, height, SDL_GetError());
    Close();
    return false;
  }
  mContext = SDL_GL_CreateContext(mWindow);
  if (!mContext) {
    WriteDbg("Cannot create an OpenGL context: %s", SDL_GetError());
    Close();
    return false;
  }
  MakeCurrent();
  // Some displays (a virtual frame buffer among them) cannot pace swaps; frames then run unthrottled.
  if (SDL_GL_SetSwapInterval(1) != 0)
    WriteDbg("Buffer swaps are not tied to the display refresh: %s", SDL_GetError());
  return true;
}

void TGLWindow::MakeCurrent() {
  if (mContext) SDL_GL_MakeCurrent(mWindow, mContext);
}

void TGLWindow::Swap() {
  if (mWindow) SDL_GL_SwapWindow(mWindow);
}

void TGLWindow::Close() {
  if (mContext) SDL_GL_DeleteContext(mContext);
  mContext = nullptr;
  if (mWindow) SDL_DestroyWindow(mWindow);
  mWindow = nullptr;
  if (mVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  mVideoStarted = false;
}
