#include "script/boundglobals.h"

#include <lua5.1/lua.hpp>

namespace {

int DoNothing(lua_State*) {
  return 0;
}

}  // namespace

void TBoundGlobals::Keep(const char* name) {
  lua_pushvalue(mScript, -1);
  mGlobals.emplace_back(name, luaL_ref(mScript, LUA_REGISTRYINDEX));
  hmLua::SetGlobal(mScript, name);
}

void TBoundGlobals::Unbind() {
  for (const auto& [name, reference] : mGlobals) {
    hmLua::GetGlobal(mScript, name);
    lua_rawgeti(mScript, LUA_REGISTRYINDEX, reference);
    const bool stillOurs = lua_rawequal(mScript, -1, -2);
    lua_pop(mScript, 2);
    if (stillOurs) {
      lua_pushcfunction(mScript, DoNothing);
      hmLua::SetGlobal(mScript, name);
    }
    luaL_unref(mScript, LUA_REGISTRYINDEX, reference);
  }
  mGlobals.clear();
}
