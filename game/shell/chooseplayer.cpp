/*
 * Carries the stored players to the window's script and reads the choice back from the screen.
 * Once the children exist, PostChildrenInit has the names quoted, joined into one Lua call and
 * queued. The selection is not kept in a field: each query looks at the list's buttons again,
 * found by name, and turns the entry's index into a player through TSettings. The toggles find
 * their buttons by name too, so those names must match the screen file.
 */
#include "game/shell/chooseplayer.h"

#include <string>

#include "game/shell/settings.h"
#include "toolkit/util/util.h"
#include "toolkit/widget/disablebutton.h"
#include "widget/button.h"

TWindow* TChoosePlayerDynamicCreate() {
  return new TChoosePlayer;
}

TChoosePlayer::TChoosePlayer() {
  BindGlobals();
}

void TChoosePlayer::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  SetPlayerChoices();
}

// The text becomes part of Lua source, where a bare quote or backslash would end or change the
// literal. For example O'Neil becomes 'O\'Neil', and a tab (byte 9) becomes \009.
str TChoosePlayer::QuoteLuaString(const str& text) {
  std::string quoted = "'";
  for (const char *c = text.c_str(), *end = c + text.length(); c != end; ++c) {
    // Compared as unsigned: where char is signed, bytes from 128 up would count as below 32 and be
    // escaped wrongly.
    const auto byte = static_cast<unsigned char>(*c);
    if (byte == '\\' || byte == '\'' || byte == '"') {
      quoted += '\\';
      quoted += char(byte);
    } else if (byte < 32) {
      // Always three digits, so that a digit after it is not read into the escape.
      quoted += str::getFormatted("\\%03u", unsigned(byte)).c_str();
    } else {
      quoted += char(byte);
    }
  }
  quoted += '\'';
  return str(quoted.data(), quoted.size());
}

// Only the first ten names go into the table, but count is passed on as it is: with 12 players the
// script gets ten names and the number 12. Lua accepts the comma after the last name.
str TChoosePlayer::PlayerChoicesCall(int current, int count, const str* names) {
  std::string table = "{";
  for (int i = 0; i < count && i < kListLength; ++i) {
    table += QuoteLuaString(names[i]).c_str();
    table += ",";
  }
  table += "}";
  return str::getFormatted("UpdatePlayerChoices( %d, %d, %s )", current, count, table.c_str());
}

void TChoosePlayer::SetPlayerChoices() {
  const TSettings* settings = TSettings::GetInstance();
  if (!settings) return;
  const int count = settings->GetNumUsers();
  str names[kListLength];
  for (int i = 0; i < count && i < kListLength; ++i) names[i] = settings->GetUserName(i);
  // The queued code must end with a character that closes a Lua token.
  RUtil::DoLuaString(PlayerChoicesCall(settings->GetCurrentUser(), count, names) + ";");
}

int TChoosePlayer::GetSelectedUserIndex() {
  for (int i = 0; i < kListLength; ++i) {
    const TButton* entry =
        GetCast<TButton>(GetChildWindow(str::getFormatted("chooseplayer_button_%d", i), -1));
    if (entry && entry->IsOn()) return i;
  }
  return 0;
}

str TChoosePlayer::GetSelectedUserName() {
  const TSettings* settings = TSettings::GetInstance();
  return settings ? settings->GetUserName(GetSelectedUserIndex()) : str();
}

// A button that is not found, or is not an RDisableButton, is skipped. ToggleState is given the
// opposite of enable.
void TChoosePlayer::ToggleButton(const char* name, bool enable) {
  if (RDisableButton* button = GetCast<RDisableButton>(GetChildWindow(name, -1)))
    button->ToggleState(!enable);
}

void TChoosePlayer::ToggleNewButton(bool enable) {
  ToggleButton("chooseplayer_new_button", enable);
}

void TChoosePlayer::ToggleRenameButton(bool enable) {
  ToggleButton("chooseplayer_rename_button", enable);
}

void TChoosePlayer::ToggleDeleteButton(bool enable) {
  ToggleButton("chooseplayer_delete_button", enable);
}

void TChoosePlayer::ToggleOkButton(bool enable) {
  ToggleButton("chooseplayer_ok_button", enable);
}
