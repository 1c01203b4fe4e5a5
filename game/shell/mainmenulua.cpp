// The main menu's Lua globals.
#include "game/kitchen/kitchenchoice.h"
#include "game/shell/mainmenu.h"
#include "script/luabind.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

// Hands two methods of this window and one free-standing kitchen check to the window script. Each
// bind names the function pushed just before it, so the pairs must stay together; without a window
// script nothing is bound.
void TMainMenu::BindGlobals() {
  TWindowManager* manager = TWindowManager::GetInstance();
  auto* script = ::GetCast<TWindowScript>(manager ? manager->GetScript() : nullptr);
  if (!script) return;
  lua_State* L = script->GetState();
  hmLua::PushFunction(L, this, &TMainMenu::SetWelcomeText);
  script->BindWindowGlobal(this, "SetWelcomeText");
  hmLua::PushFunction(L, this, &TMainMenu::Refresh);
  script->BindWindowGlobal(this, "RefreshMain");
  hmLua::PushFunction(L, &RKitchenChoice::IsAlaCarteOpen);
  script->BindWindowGlobal(this, "IsAlaCarteOpen");
}
