#pragma once

#include "window/window.h"

class TMainMenu;
TWindow* TMainMenuDynamicCreate();

// The window behind the main menu, whose buttons and pictures its screen file describes: it starts the
// menu music, greets the current player ("mainmenu_welcome_text"), hides the debug button and sends a
// player who never chose a language to the language screen. Binds the Lua globals "SetWelcomeText",
// "RefreshMain" and "IsAlaCarteOpen" (whether Play offers à la carte; the last menu made serves them).
class TMainMenu : public TWindow {
  HM_CREATABLE_WINDOW(TMainMenu, TWindow)

 public:
  static constexpr const char* kMusic = "audio/music/intro.ogg";
  static constexpr const char* kScript = "scripts/mainmenu.lua";

  TMainMenu();

  void PostChildrenInit(TWindowStyle& style) override;
  // Shows the greeting with the current player's name, or hides it while there are no players.
  void SetWelcomeText();
  // Runs the menu's script again inside this window, to rebuild it after a change of player or language.
  void Refresh();

 private:
  void BindGlobals();  // mainmenulua.cpp
};
