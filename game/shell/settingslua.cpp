/*
 * Ties the front-end scripts' Lua globals to the settings. One method finds the Lua state of the
 * window manager's script; the other binds each global's name to a member function, then sets by
 * name what some of them cost and which texts they refuse. The bindings get raw pointers to the
 * settings and the language box, so mGlobals has to be destroyed before either.
 */
#include <lua5.1/lua.hpp>

#include "core/runcharge.h"
#include "game/shell/efigsbox.h"
#include "game/shell/settings.h"
#include "script/boundglobals.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

// Null when the manager or its script is missing, so the caller must be ready for no state.
lua_State* TSettings::GetWindowScriptState() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  return script ? script->GetState() : nullptr;
}

// mLanguage must exist by now, since its pointer is taken here.
void TSettings::BindGlobals(lua_State* L) {
  mGlobals = std::make_unique<TBoundGlobals>(L);
  const auto bind = [this](const char* name, auto... binding) { mGlobals->Bind(name, binding...); };
  bind("ToggleFullScreen", this, &TSettings::ToggleFullScreen);
  bind("ToggleSoundMute", this, &TSettings::ToggleSoundMute);
  bind("SetCurrentGameMode", this, &TSettings::SetCurrentGameMode);
  bind("GetCurrentGameMode", this, &TSettings::GetCurrentGameMode);
  bind("GetNumUsers", this, &TSettings::GetNumUsers);
  bind("CreateNewUser", this, &TSettings::CreateNewUser);
  bind("SetCurrentUser", this, &TSettings::SetCurrentUser);
  bind("ChangeCurrentUserName", this, &TSettings::ChangeCurrentUserName);
  bind("DeleteUser", this, &TSettings::DeleteUser);
  bind("IsNameInUse", this, &TSettings::IsNameInUse);
  bind("QuitToMainMenu", this, &TSettings::QuitToMainMenu);
  bind("InsideGame", this, &TSettings::InsideGame);
  // The one global that goes to the language box instead of the settings.
  bind("InitializeLanguage", mLanguage.get(), &EFIGSBox::InitializeLanguageFromSettings);
  bind("PauseGame", this, &TSettings::PauseGame);
  bind("IsGamePaused", this, &TSettings::IsGamePaused);
  bind("NextNotice", this, &TSettings::NextNotice);
  bind("TakeNotice", this, &TSettings::TakeNotice);
  // What waits for the display, or writes the settings through to the disk.
  mGlobals->SetCharge("ToggleFullScreen", TRunCharge::kDisplay + TRunCharge::kDisk);
  // These repeat the strings bound above: a renamed global has to change in both places.
  for (const char* name : {"ToggleSoundMute", "CreateNewUser", "SetCurrentUser", "ChangeCurrentUserName",
                           "DeleteUser", "InitializeLanguage"}) {
    mGlobals->SetCharge(name, TRunCharge::kDisk);
  }
  // A player's name is kept in the store as given, or not at all.
  for (const char* name : {"CreateNewUser", "ChangeCurrentUserName"}) mGlobals->RefuseTextsWithNul(name);
}
