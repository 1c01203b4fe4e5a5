#pragma once

#include <vector>

#include "core/color.h"
#include "platform/sdl/x11closewatch.h"
#include "platform/sdl/x11window.h"

struct SDL_Window;

// The game's window with its OpenGL compatibility context: double-buffered RGBA with 8 bits a channel
// (render targets copy frame-buffer alpha into textures), a 24-bit depth buffer, and buffer swaps tied to
// the display's refresh.
class TGLWindow {
 public:
  TGLWindow() = default;
  ~TGLWindow();
  TGLWindow(const TGLWindow&) = delete;
  TGLWindow& operator=(const TGLWindow&) = delete;

  // Opens the window and its context, hidden, and makes the context current. The window is made at the
  // size and in the mode it is to be shown in: a centred window of that size, or full screen as
  // SetFullscreen makes it (a full screen the system refuses leaves a window, with a message). False,
  // with a message, when the system cannot; a window that is already open is kept. A video driver that
  // shows no window, which SDL falls back to where no display can be opened, counts as no display
  // unless SDL_VIDEODRIVER asks for it.
  bool Open(const char* title, unsigned width, unsigned height, bool fullscreen);
  bool IsOpen() const { return mContext != nullptr; }
  // Whether the last Open failed for want of a display.
  bool FoundNoDisplay() const { return mFoundNoDisplay; }
  bool IsFullscreen() const;

  void MakeCurrent();
  // Shows the back buffer.
  void Swap();

  // Full screen in the display mode of that size when the display has one, else over the whole desktop
  // (the drawable is then larger than asked for); or a window of that size centred on its display.
  // False, with a message, when the system refused.
  bool SetFullscreen(unsigned width, unsigned height, bool fullscreen);
  // Shows the window, out of its minimised state, and brings it to the front.
  void Show();
  // Shows the window for the first time with the frame (the drawable's size, rows from the top) on it
  // from the moment it appears until the buffers first swap; a frame the system cannot hold leaves the
  // window to show what the screen had there meanwhile.
  void ShowFirst(const std::vector<TColor32>& frame);
  bool WasShown() const { return mShown; }
  // Leaves full screen, which gives the desktop its display mode back, and asks the window manager to
  // minimise the window.
  void Minimize();
  // The title is Latin-1 text.
  void SetTitle(const char* latin1);
  // The drawable's size as of the last UpdateSize.
  void GetDrawableSize(int* width, int* height) const;
  // Reads the drawable's size again; switches call it, and so must whoever hears of a change to the
  // window. On X11 the server's size counts: SDL reports the size it asked for, which a window manager
  // may not grant, and with no window manager a full-screen window keeps its old size.
  void UpdateSize();
  // Moves the pointer to the point in window pixels.
  void WarpMouse(int x, int y);

  SDL_Window* GetWindow() const { return mWindow; }
  // What hears the window's close button at once, from the window's opening to its close.
  TX11CloseWatch* GetCloseWatch() { return &mCloseWatch; }

 private:
  bool SetFullscreenMode(unsigned width, unsigned height);
  bool SetWindowed(unsigned width, unsigned height);
  void Close();

  SDL_Window* mWindow = nullptr;
  void* mContext = nullptr;
  bool mVideoStarted = false;
  bool mShown = false;
  bool mFoundNoDisplay = false;
  int mWidth = 0, mHeight = 0;
  TX11FirstPicture mFirstPicture;
  TX11CloseWatch mCloseWatch;
};
