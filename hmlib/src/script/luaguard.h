#pragma once

#include <lua5.1/lua.hpp>

// The base functions through which a script could hold up the stop of a run that ran too long
// (TRunBudget), or take away what the engine's own Lua code runs on, replaced by versions that behave
// as Lua 5.1's otherwise, argument checks included:
// - pcall, xpcall and coroutine.resume pass the stop on while the run is spent; xpcall's handler runs
//   no script code then. They are ours through and through, so that what they answer for a failed call
//   is always an error value that was written (luaboundary.h);
// - coroutine.resume and the functions coroutine.wrap makes tell the run which thread runs, so that
//   the watch stops that one;
// - setfenv refuses to change a thread's environment (level 0) or that of the engine's own functions
//   (the screen library's, say): the script's error names the line.
namespace hmLua {

// Replaces them in L's globals. Run after the base library is opened.
void GuardBase(lua_State* L);

// Puts the metatable at the index behind a face: a table that getmetatable answers for what the
// metatable serves, through which what is read is the metatable's and what is written lands there, all
// but the fields that guard it, which are a script error: __metatable (what keeps the metatable out of
// scripts' reach) and __gc (a finaliser, which would run outside any run at a collection between runs or
// at the state's close, where its error would end the process and its loop would never be stopped). The
// face's own metatable is out of reach, and a face is a table, so rawset changes the face only. Pushes
// the face; a metatable that already answers getmetatable is left as it is, and what it answers pushed.
void GuardMetatable(lua_State* L, int metatable);

// Pushes a new metatable, behind a face (GuardMetatable), for a kind of userdata whose entries scripts
// write (its operators, its methods), then the face.
void NewScriptMetatable(lua_State* L);

}  // namespace hmLua
