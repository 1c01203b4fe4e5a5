#pragma once

#include "window/modalwindow.h"

// The modal window at the bottom of the stack, made by the platform when it first sets up the display
// and sized to it. It clears the display while nothing covers it.
class TScreen : public TModalWindow {
  HM_CLASS(TScreen, TModalWindow)

 public:
  TScreen();
  void Draw() override;
};
