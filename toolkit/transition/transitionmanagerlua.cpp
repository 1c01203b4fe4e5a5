#include "script/luabind.h"
#include "script/scripterror.h"
#include "toolkit/transition/transitionmanager.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

void RTransitionManager::BindDoCut() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  if (!script) return;
  // The global reaches whichever manager there is when it is called, so it outlives this one safely.
  lua_State* L = script->GetState();
  hmLua::Protect(L, [L] { hmLua::RegisterGlobal(L, "DoCut", &RTransitionManager::AskCut); });
}
