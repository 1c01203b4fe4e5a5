#pragma once

#include <lua5.1/lua.hpp>

#include <cstddef>

#include "core/str.h"

// Loading Lua code into a state. Source comes from text or from files read through the engine's file
// layer; binary chunks are refused here (only TScriptCode, which dumps them in this process, loads
// them).
namespace hmLua {

// Opens the base, string and table libraries, with our own dofile, loadfile and loadstring in place
// of Lua's (resource names through the file layer; no binary chunks) and print (luaprint.h), without
// load and newproxy, with Lua 5.0's table.getn, the bounded string functions (luastring.h) and sort
// (luasort.h), the guarded base functions, and the strings' metatable behind a face (luaguard.h).
void OpenLibraries(lua_State* L);

// Compiles source text and pushes the function (0), or pushes the message and returns the error
// status. Binary chunks are refused. A run that is spent stops compiling (TRunBudget::CheckPoint).
int LoadText(lua_State* L, const char* text, size_t length, const char* chunkName);

// Loads source or compiled code: for the engine's own bytes only (TScriptCode's), never a script's.
int LoadBytes(lua_State* L, const char* bytes, size_t length, const char* chunkName);

// Compiles a Lua source file (a resource name, read through the file layer) as LoadText does; its chunk
// name is "@" and the name, so messages name the file. A first line starting with '#' is skipped.
int LoadFile(lua_State* L, const str& name);

// The first name that the patterns of the search path (separated by ';', each '?' standing for the
// name) make of the name and that the resource map knows; empty when there is none.
str FindFile(const str& name, const str& searchPath);

}  // namespace hmLua
