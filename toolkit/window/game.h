#pragma once

#include "toolkit/window/window.h"

class RGame;
TWindow* RGameDynamicCreate();

// The base of a playing field: it becomes its screen's default-focus window, so it has the keyboard
// and the messages its children leave, and Escape opens the pause screen.
class RGame : public RWindow {
  HM_CREATABLE_WINDOW(RGame, RWindow)

 public:
  RGame();

  // Escape runs "DoModal( 'scripts/pause.lua' );" at once and is taken; other keys are not.
  bool OnKeyDown(char key, unsigned modifiers) override;
};
