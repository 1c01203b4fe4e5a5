#pragma once

#include "core/rect.h"

// The last mouse position, for code that has no event at hand: the game's main loop stores every move
// before the window manager sees it.
class MouseMonitor {
 public:
  // The single instance, made on first use.
  static MouseMonitor* Get();
  // Deletes the instance; the next Get makes a new one at (0, 0).
  static void Unload();
  static bool IsLoaded() { return thePtr != nullptr; }

  void SetMouseLocation(const TPoint& location) { mLocation = location; }
  TPoint GetMouseLocation() const { return mLocation; }

 private:
  MouseMonitor() = default;

  static MouseMonitor* thePtr;

  TPoint mLocation;
};
