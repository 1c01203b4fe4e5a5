// The options screen's Lua globals.
#include "core/runcharge.h"
#include "game/shell/options.h"
#include "script/luabind.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

void TOptions::BindGlobals() {
  TWindowManager* manager = TWindowManager::GetInstance();
  auto* script = ::GetCast<TWindowScript>(manager ? manager->GetScript() : nullptr);
  if (!script) return;
  lua_State* L = script->GetState();
  hmLua::PushFunction(L, this, &TOptions::SaveVolumes);
  script->BindWindowGlobal(this, "SaveVolumes");
  hmLua::SetCharge(L, "SaveVolumes", TRunCharge::kDisk);  // writes the settings through to the disk
  hmLua::PushFunction(L, this, &TOptions::Refresh);
  script->BindWindowGlobal(this, "RefreshOptions");
  hmLua::SetCharge(L, "RefreshOptions", TRunCharge::kUpdate);  // sets the screen's sliders and boxes
}
