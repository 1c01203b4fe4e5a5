#include "core/runcharge.h"
#include "script/luabind.h"
#include "script/scripterror.h"
#include "toolkit/transition/transitionmanager.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

namespace {

// Lua: DoCut(text); anything but a string or number is no text.
int DoCut(lua_State* L) {
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  if (text) hmLua::TakeText(L, 1, length);
  if (gTransitionManager && gTransitionManager->GetQueue().size() >= RTransitionManager::kMostWaitingCuts) {
    return hmLua::ScriptError(L, "DoCut: %d transitions wait; no more are queued",
                              int(RTransitionManager::kMostWaitingCuts));
  }
  RTransitionManager::AskCut(text ? str(text, length) : str());
  return 0;
}

}  // namespace

void RTransitionManager::BindDoCut() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  if (!script) return;
  // The global reaches whichever manager there is when it is called, so it outlives this one safely.
  lua_State* L = script->GetState();
  hmLua::Protect(L, [L] {
    hmLua::RegisterGlobal(L, "DoCut", &DoCut);
    hmLua::SetCharge(L, "DoCut", TRunCharge::kWindow);  // a cut is a window
    hmLua::RefuseTextsWithNul(L, "DoCut");              // its text runs, whole
  });
}
