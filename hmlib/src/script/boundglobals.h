#pragma once

#include <utility>
#include <vector>

#include "script/luabind.h"

// Lua globals bound to an object that may go before the script does: when the object goes, each
// function bound here is revoked (hmLua::Revoke), so that it does nothing, whether a script calls it by
// its global name or kept it in a variable of its own. A global another object has bound since is that
// one's.
class TBoundGlobals {
 public:
  // Binds into the state; a null state binds nothing.
  explicit TBoundGlobals(lua_State* L) : mScript(L) {}
  ~TBoundGlobals() { Unbind(); }
  TBoundGlobals(const TBoundGlobals&) = delete;
  TBoundGlobals& operator=(const TBoundGlobals&) = delete;

  // Sets the global to the function (see hmLua::PushFunction).
  template <class... Binding>
  void Bind(const char* name, Binding... binding) {
    if (!mScript) return;
    hmLua::PushFunction(mScript, binding...);
    Keep(name);
  }
  // Sets what each call of the function bound to the global charges the run (hmLua::SetCharge).
  void SetCharge(const char* name, int64_t charge) { hmLua::SetCharge(mScript, name, charge); }
  // Makes the function bound to the global refuse a text holding a NUL (hmLua::RefuseTextsWithNul).
  void RefuseTextsWithNul(const char* name) { hmLua::RefuseTextsWithNul(mScript, name); }
  // Sets the global to the function at the top of the stack (popped), which hmLua::PushFunction made.
  void Keep(const char* name);
  // Revokes every function bound here.
  void Unbind();

 private:
  lua_State* mScript;
  std::vector<int> mFunctions;  // registry references of the bound functions
};
