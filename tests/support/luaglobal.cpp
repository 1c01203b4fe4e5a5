/*
 * Calls Lua's tostring on a global, copying the text before popping it.
 */
#include "support/luaglobal.h"

std::string LuaGlobalText(lua_State* L, const char* name) {
  lua_getglobal(L, "tostring");
  lua_getglobal(L, name);
  lua_call(L, 1, 1);
  std::string text = lua_tostring(L, -1);
  lua_pop(L, 1);
  return text;
}
