#include "platform/sdl/glwindow.h"

#include <SDL.h>
#include <malloc.h>

#include <limits>
#include <string>

#include "core/debug.h"

namespace {

// OpenGL on the software renderer takes the memory for a frame's work afresh every frame, in blocks of
// 64 KiB, as much as the frame needs (about 0.7 KiB a quad), and frees it once the frame is drawn. The
// C library hands free memory at the top of the heap back to the system once there is more of it than
// its trim threshold, and the next frame faults it in again page by page: thousands of faults a frame,
// each far dearer than drawing a quad. Any fixed amount kept is a size of frame beyond which drawing
// suddenly costs several times as much, so the top of the heap is never handed back: what stays is at
// most the largest the heap has been. Blocks of 128 KiB and more (decoded pictures) are mapped apart
// and go back to the system as soon as they are freed; setting the threshold keeps it there.
void KeepFrameMemory() {
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

// A display mode of exactly that size: the closest may be of another size, and only an exact one
// changes the display.
bool FindMode(int display, unsigned width, unsigned height, SDL_DisplayMode* mode) {
  SDL_DisplayMode wanted{};
  wanted.w = int(width);
  wanted.h = int(height);
  return SDL_GetClosestDisplayMode(display, &wanted, mode) && mode->w == wanted.w && mode->h == wanted.h;
}

// Where a full-screen window of that size lies: over the display's corner in its mode of that size, else
// over the whole desktop; a centred window where the display cannot say.
SDL_Rect FullscreenArea(int display, unsigned width, unsigned height) {
  SDL_Rect area{SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display), int(width),
                int(height)};
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return area;
  SDL_DisplayMode mode;
  if (FindMode(display, width, height, &mode)) return SDL_Rect{bounds.x, bounds.y, int(width), int(height)};
  return bounds;
}

// SDL's drivers that draw nowhere a player sees. SDL takes one of them when no display can be opened:
// none is named, or the one named refused the connection (too few files left to open, say).
bool ShowsNoWindow(const char* driver) {
  for (const char* windowless : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcasecmp(driver, windowless) == 0) return true;
  }
  return false;
}

bool IsDriverAskedFor() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked && *asked;
}

}  // namespace

TGLWindow::~TGLWindow() {
  Close();
}

bool TGLWindow::Open(const char* title, unsigned width, unsigned height, bool fullscreen) {
  if (IsOpen()) return true;
  mFoundNoDisplay = false;
  if (!mVideoStarted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      WriteDbg("Cannot start the video system: %s", SDL_GetError());
      return false;
    }
    mVideoStarted = true;
  }
  // A game there would run unseen until it is killed.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && ShowsNoWindow(driver) && !IsDriverAskedFor()) {
    WriteDbg(
        "Cannot open a window: the video system found only its \"%s\" driver, which shows none "
        "(SDL_VIDEODRIVER may ask for it)",
        driver);
    mFoundNoDisplay = true;
    Close();
    return false;
  }

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  // The platform layer takes a full-screen window off the screen itself when the player leaves, whatever
  // its display mode.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Made where it is to be shown: a window resized or made full screen once it shows goes through every
  // step of that on the screen.
  constexpr int kDisplay = 0;
  const SDL_Rect area = fullscreen
                            ? FullscreenArea(kDisplay, width, height)
                            : SDL_Rect{SDL_WINDOWPOS_CENTERED_DISPLAY(kDisplay),
                                       SDL_WINDOWPOS_CENTERED_DISPLAY(kDisplay), int(width), int(height)};
  mWindow = SDL_CreateWindow(title, area.x, area.y, area.w, area.h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
  KeepFrameMemory();
  mCloseWatch.Start(mWindow);
  if (fullscreen) {
    if (SetFullscreenMode(width, height))
      X11MarkFullscreen(mWindow);
    else
      SetWindowed(width, height);
  }
  UpdateSize();
  // Some displays (a virtual frame buffer among them) cannot pace swaps; frames then run unthrottled.
  if (SDL_GL_SetSwapInterval(1) != 0)
    WriteDbg("Buffer swaps are not tied to the display refresh: %s", SDL_GetError());
  return true;
}

void TGLWindow::MakeCurrent() {
  if (mContext) SDL_GL_MakeCurrent(mWindow, mContext);
}

bool TGLWindow::IsFullscreen() const {
  return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN);
}

void TGLWindow::Swap() {
  if (!mWindow) return;
  SDL_GL_SwapWindow(mWindow);
  // The frames are on the window from now on.
  mFirstPicture.Release();
}

bool TGLWindow::SetFullscreen(unsigned width, unsigned height, bool fullscreen) {
  if (!mWindow) return false;
  const bool switched = fullscreen ? SetFullscreenMode(width, height) : SetWindowed(width, height);
  UpdateSize();
  return switched;
}

bool TGLWindow::SetWindowed(unsigned width, unsigned height) {
  if (SDL_SetWindowFullscreen(mWindow, 0) != 0) {
    WriteDbg("Cannot leave full screen: %s", SDL_GetError());
    return false;
  }
  SDL_SetWindowSize(mWindow, int(width), int(height));
  const int display = SDL_GetWindowDisplayIndex(mWindow);
  SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  return true;
}

bool TGLWindow::SetFullscreenMode(unsigned width, unsigned height) {
  SDL_DisplayMode mode{};
  if (FindMode(SDL_GetWindowDisplayIndex(mWindow), width, height, &mode) &&
      SDL_SetWindowDisplayMode(mWindow, &mode) == 0 &&
      SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN) == 0)
    return true;
  if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return true;
  WriteDbg("Cannot switch to full screen: %s", SDL_GetError());
  return false;
}

void TGLWindow::Show() {
  if (!mWindow) return;
  SDL_ShowWindow(mWindow);
  SDL_RestoreWindow(mWindow);
  SDL_RaiseWindow(mWindow);
  mShown = true;
  UpdateSize();
}

void TGLWindow::ShowFirst(const std::vector<TColor32>& frame) {
  if (!mWindow) return;
  mFirstPicture.Set(mWindow, frame, mWidth, mHeight);
  Show();
}

void TGLWindow::Minimize() {
  if (!mWindow) return;
  if (SDL_SetWindowFullscreen(mWindow, 0) != 0) WriteDbg("Cannot leave full screen: %s", SDL_GetError());
  SDL_MinimizeWindow(mWindow);
  UpdateSize();
}

void TGLWindow::SetTitle(const char* latin1) {
  if (!mWindow) return;
  std::string utf8;
  for (const char* c = latin1; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x80) {
      utf8 += char(byte);
    } else {
      utf8 += char(0xC0 | (byte >> 6));
      utf8 += char(0x80 | (byte & 0x3F));
    }
  }
  SDL_SetWindowTitle(mWindow, utf8.c_str());
}

void TGLWindow::GetDrawableSize(int* width, int* height) const {
  *width = mWidth;
  *height = mHeight;
}

void TGLWindow::UpdateSize() {
  mWidth = mHeight = 0;
  if (!mWindow) return;
  SDL_GL_GetDrawableSize(mWindow, &mWidth, &mHeight);
  X11ServerSize(mWindow, &mWidth, &mHeight);
}

void TGLWindow::WarpMouse(int x, int y) {
  if (mWindow) SDL_WarpMouseInWindow(mWindow, x, y);
}

void TGLWindow::Close() {
  mCloseWatch.Stop();
  mFirstPicture.Release();
  if (mContext) SDL_GL_DeleteContext(mContext);
  mContext = nullptr;
  if (mWindow) SDL_DestroyWindow(mWindow);
  mWindow = nullptr;
  mWidth = mHeight = 0;
  mShown = false;
  if (mVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  mVideoStarted = false;
}
