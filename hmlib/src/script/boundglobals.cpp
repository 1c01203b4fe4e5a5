/*
 * Keeps a registry reference to each bound function, so Unbind can revoke it even after its global
 * has changed.
 */
#include "script/boundglobals.h"

#include <lua5.1/lua.hpp>

void TBoundGlobals::Keep(const char* name) {
  if (!mScript) return;
  // luaL_ref pops this copy, leaving the original for SetGlobal.
  lua_pushvalue(mScript, -1);
  mFunctions.push_back(luaL_ref(mScript, LUA_REGISTRYINDEX));
  hmLua::SetGlobal(mScript, name);
}

void TBoundGlobals::Unbind() {
  for (const int reference : mFunctions) {
    lua_rawgeti(mScript, LUA_REGISTRYINDEX, reference);
    hmLua::Revoke(mScript, -1);
    lua_pop(mScript, 1);
    luaL_unref(mScript, LUA_REGISTRYINDEX, reference);
  }
  mFunctions.clear();
}
