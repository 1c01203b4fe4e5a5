#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/rect.h"

struct _XDisplay;

// Other programs' windows on the test's display server ($DISPLAY), through Xlib: what a player sees of
// them and the keys a player presses in them.
class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  // A shown top-level window with this title, or 0.
  unsigned long FindWindow(const std::string& title) const;
  // The display server's client that made the window.
  unsigned long ClientOf(unsigned long window) const;
  // The clients that have a window on the display now (the server itself, a window manager).
  std::vector<unsigned long> ClientsWithWindows() const;
  // Every shown window, at any depth, of every client but those: all that a program that came later
  // shows, whether or not its windows say whose they are, without the frames a window manager puts them in.
  std::vector<unsigned long> ShownWindowsExceptOf(const std::vector<unsigned long>& clients) const;
  // Where the window lies on the screen.
  TRect ScreenRect(unsigned long window) const;
  // The size of the display's screen.
  void ScreenSize(int* width, int* height) const;
  // Every shown top-level window the process made (as its windows tell of themselves).
  std::vector<unsigned long> WindowsOf(pid_t pid) const;
  // The same once there is one, waiting up to a minute: the server may show a window a little after the
  // process asked for it. Empty if none shows.
  std::vector<unsigned long> WindowsOfOnceShown(pid_t pid) const;
  // The window's pixels, rows from the top, opaque; *width receives its width.
  std::vector<TColor32> Pixels(unsigned long window, int* width) const;
  // Presses and releases the key (an X key name, such as "Return") in the window.
  void PressKey(unsigned long window, const char* key) const;
  // Moves the pointer to the point of the window, as a player does: the server tells the window's client.
  void MovePointer(unsigned long window, int x, int y) const;
  // Moves the pointer to the point of the window and clicks the left button there.
  void Click(unsigned long window, int x, int y) const;
  // Asks the window to close, as its title bar's close button does; the request is in the window's
  // queue when this returns.
  void Close(unsigned long window) const;

 private:
  std::vector<unsigned long> ShownWindows(const std::function<bool(unsigned long)>& wanted) const;

  _XDisplay* mDisplay = nullptr;
  void (*mFormerErrorHandler)() = nullptr;  // Xlib's error handler before ours, as a plain function
};
