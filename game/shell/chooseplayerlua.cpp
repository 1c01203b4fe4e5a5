// The player choice's Lua globals.
#include "core/runcharge.h"
#include "game/shell/chooseplayer.h"
#include "script/luabind.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

// Runs from the constructor, so the globals are bound before PostChildrenInit first queues the
// script call. Without a window script nothing is bound.
void TChoosePlayer::BindGlobals() {
  TWindowManager* manager = TWindowManager::GetInstance();
  auto* script = ::GetCast<TWindowScript>(manager ? manager->GetScript() : nullptr);
  if (!script) return;
  lua_State* L = script->GetState();
  // Each function is pushed on the Lua stack first and then bound under its name for this window,
  // so the two calls must stay together and in this order.
  const auto bind = [this, L, script](const char* name, auto method) {
    hmLua::PushFunction(L, this, method);
    script->BindWindowGlobal(this, name);
  };
  bind("SetPlayerChoices", &TChoosePlayer::SetPlayerChoices);
  bind("GetSelectedUserIndex", &TChoosePlayer::GetSelectedUserIndex);
  bind("GetSelectedUserName", &TChoosePlayer::GetSelectedUserName);
  bind("ToggleNewButton", &TChoosePlayer::ToggleNewButton);
  bind("ToggleRenameButton", &TChoosePlayer::ToggleRenameButton);
  bind("ToggleDeleteButton", &TChoosePlayer::ToggleDeleteButton);
  bind("ToggleOkButton", &TChoosePlayer::ToggleOkButton);
  hmLua::SetCharge(L, "SetPlayerChoices", TRunCharge::kUpdate);  // lays the players' names out again
}
