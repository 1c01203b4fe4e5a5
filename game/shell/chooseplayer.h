#pragma once

#include "core/str.h"
#include "window/window.h"

class TChoosePlayer;
TWindow* TChoosePlayerDynamicCreate();

// The window behind the player choice, whose list and flow its screen file describes: it hands the
// stored players to the script's "UpdatePlayerChoices" (current index, count, up to ten names), tells
// which list entry ("chooseplayer_button_0" to "_9") is on, and enables or disables the screen's OK, New,
// Rename and Delete buttons. Binds the Lua globals "SetPlayerChoices", "GetSelectedUserIndex",
// "GetSelectedUserName", "ToggleNewButton", "ToggleRenameButton", "ToggleDeleteButton" and
// "ToggleOkButton".
class TChoosePlayer : public TWindow {
  HM_CREATABLE_WINDOW(TChoosePlayer, TWindow)

 public:
  static constexpr int kListLength = 10;

  TChoosePlayer();

  void PostChildrenInit(TWindowStyle& style) override;
  // Queues the script's "UpdatePlayerChoices" with the stored players.
  void SetPlayerChoices();
  // The first list entry that is on; 0 when none is.
  int GetSelectedUserIndex();
  // "" when that player does not exist.
  str GetSelectedUserName();
  void ToggleNewButton(bool enable);
  void ToggleRenameButton(bool enable);
  void ToggleDeleteButton(bool enable);
  void ToggleOkButton(bool enable);

  // The text as a single-quoted Lua string literal that reads back as exactly the same bytes.
  static str QuoteLuaString(const str& text);
  // The Lua call "UpdatePlayerChoices( current, count, { names } )".
  static str PlayerChoicesCall(int current, int count, const str* names);

 private:
  void ToggleButton(const char* name, bool enable);
  void BindGlobals();  // chooseplayerlua.cpp
};
