#pragma once

#include <lua5.1/lua.hpp>

#include <cstddef>

#include "core/str.h"

// Loading Lua code into a state. Source comes from text or from files read through the engine's file
// layer; binary chunks are refused here (only TScriptCode, which dumps them in this process, loads
// them).
namespace hmLua {

// Opens the base, string and table libraries, with our own dofile, loadfile and loadstring in place
// of Lua's (resource names through the file layer; no binary chunks), without load, and with Lua
// 5.0's table.getn.
void OpenLibraries(lua_State* L);

// Compiles source text and pushes the function (0), or pushes the message and returns the error
// status. Binary chunks are refused.
int LoadText(lua_State* L, const char* text, size_t length, const char* chunkName);

}  // namespace hmLua
