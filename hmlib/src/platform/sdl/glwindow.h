#pragma once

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

  // Opens the window, centred, and its context, and makes the context current. False, with a message,
  // when the system cannot; a window that is already open is kept.
  bool Open(const char* title, unsigned width, unsigned height, bool hidden);
  bool IsOpen() const { return mContext != nullptr; }

  void MakeCurrent();
  // Shows the back buffer.
  void Swap();

  // Full screen in the display mode of that size when the display has one, else over the whole desktop
  // (the drawable is then larger than asked for); or a window of that size centred on its display.
  // False, with a message, when the system refused.
  bool SetFullscreen(unsigned width, unsigned height, bool fullscreen);
  // Shows the window, out of its minimised state, and brings it to the front.
  void Show();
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

 private:
  bool SetFullscreenMode(unsigned width, unsigned height);
  bool SetWindowed(unsigned width, unsigned height);
  void Close();

  SDL_Window* mWindow = nullptr;
  void* mContext = nullptr;
  bool mVideoStarted = false;
  int mWidth = 0, mHeight = 0;
};
