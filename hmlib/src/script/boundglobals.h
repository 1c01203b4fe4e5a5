#pragma once

#include <utility>
#include <vector>

#include "script/luabind.h"

// Lua globals bound to an object that may go before the script does: when the object goes, each global
// still bound to it becomes a function that does nothing, so a script calling it afterwards reaches no
// freed memory. A global another object has bound since is left to that one.
class TBoundGlobals {
 public:
  // Binds into the state; a null state binds nothing.
  explicit TBoundGlobals(lua_State* L) : mScript(L) {}
  ~TBoundGlobals() { Unbind(); }
  TBoundGlobals(const TBoundGlobals&) = delete;
  TBoundGlobals& operator=(const TBoundGlobals&) = delete;

  // Sets the global to the function (see hmLua::PushFunction); the name must outlive this object.
  template <class... Binding>
  void Bind(const char* name, Binding... binding) {
    if (!mScript) return;
    hmLua::PushFunction(mScript, binding...);
    Keep(name);
  }
  void Unbind();

 private:
  // Sets the global to the function on top of the stack and remembers which function that was.
  void Keep(const char* name);

  lua_State* mScript;
  std::vector<std::pair<const char*, int>> mGlobals;  // each bound global's name and registry reference
};
