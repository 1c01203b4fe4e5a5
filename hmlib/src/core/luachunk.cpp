/*
 * Gives a Lua state its libraries and compiles source text, with the script's loadstring going
 * through the same LoadText check as C++ callers.
 */
#include "core/luachunk.h"

#include <initializer_list>

#include "core/luavalue.h"

namespace hmLua {

namespace {

// Lua 5.1 wants library openers called through Lua with the name as argument, not directly from C.
void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// loadstring (text [, chunk name]) → function, or nil and the message.
int LuaLoadString(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const char* chunkName = luaL_optstring(L, 2, text);
  if (LoadText(L, text, length, chunkName) == 0) return 1;
  // LoadText left the message on top; nil is slid beneath it so that the script receives nil
  // first.
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// table.getn (table) → Lua 5.0's count.
int LuaGetN(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushinteger(L, GetN(L, 1));
  return 1;
}

}  // namespace

int LoadText(lua_State* L, const char* text, size_t length, const char* chunkName) {
  // Lua 5.1 itself recognises a precompiled chunk by this one byte. The length test keeps empty
  // text from being read.
  if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
    lua_pushstring(L, "binary chunks are not accepted");
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbuffer(L, text, length, chunkName);
}

void OpenLibraries(lua_State* L) {
  OpenLibrary(L, luaopen_base, "");
  OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
  OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
  // Must follow luaopen_base, which sets Lua's own loadstring under the same name.
  lua_register(L, "loadstring", LuaLoadString);
  for (const char* unsafe : {"load", "dofile", "loadfile"}) {
    lua_pushnil(L);
    lua_setglobal(L, unsafe);
  }
  lua_getglobal(L, LUA_TABLIBNAME);
  lua_pushcfunction(L, LuaGetN);
  lua_setfield(L, -2, "getn");
  lua_pop(L, 1);
}

}  // namespace hmLua
