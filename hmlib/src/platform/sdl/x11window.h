#pragma once

#include <vector>

#include "core/color.h"

struct SDL_Window;

// What the game's window needs of the X window system that SDL does not give. On other video systems
// each of these does nothing (and X11ServerSize reports false).

// The window's size as the X server has it: SDL reports the size it asked for, which a window manager
// may not grant, and with no window manager a full-screen window keeps its old size.
bool X11ServerSize(SDL_Window* window, int* width, int* height);

// Marks a window that is not yet shown as full screen, so that a window manager shows it full screen
// from the start. SDL asks only once the window is shown, and the window appears first as a framed
// window of the old size that then grows.
void X11MarkFullscreen(SDL_Window* window);

// A picture that the X server paints as a window's content from the moment it maps the window, until
// the program's first frame reaches it: a new window otherwise shows whatever the screen had there, or
// black, for as long as its first frame takes, seconds on a slow machine.
class TX11FirstPicture {
 public:
  TX11FirstPicture() = default;
  ~TX11FirstPicture() { Release(); }
  TX11FirstPicture(const TX11FirstPicture&) = delete;
  TX11FirstPicture& operator=(const TX11FirstPicture&) = delete;

  // The pixels (width x height, rows from the top) become the window's background; where the system
  // cannot, nothing changes.
  void Set(SDL_Window* window, const std::vector<TColor32>& pixels, int width, int height);
  // The window goes back to having no background, so that it keeps its frames when it is uncovered or
  // resized, and the picture is freed. Before the window is destroyed.
  void Release();

 private:
  void* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mPixmap = 0;
};
