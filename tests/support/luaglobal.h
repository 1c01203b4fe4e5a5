#pragma once

#include <lua5.1/lua.hpp>

#include <string>

// The Lua global's value as tostring writes it ("nil", "true", "3", ...).
std::string LuaGlobalText(lua_State* L, const char* name);
