// The cross-sell window's Lua globals.
#include "core/runcharge.h"
#include "script/luabind.h"
#include "widget/xsellwindow.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

void TXSellWindow::BindGlobals() {
  TWindowManager* manager = TWindowManager::GetInstance();
  auto* script = ::GetCast<TWindowScript>(manager ? manager->GetScript() : nullptr);
  // Without a TWindowScript there is no Lua state to bind to, so the window is made without its
  // globals.
  if (!script) return;
  lua_State* L = script->GetState();
  hmLua::PushFunction(L, this, &TXSellWindow::SetupXSell);
  script->BindWindowGlobal(this, "SetupXSell");
  hmLua::PushFunction(L, this, &TXSellWindow::LaunchGameLink);
  script->BindWindowGlobal(this, "LaunchGameLink");
  // The charge is set by the global's name, so this follows the binding of LaunchGameLink.
  hmLua::SetCharge(L, "LaunchGameLink", TRunCharge::kLaunch);  // may start the browser
}
