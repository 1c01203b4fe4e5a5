#pragma once

#include <lua5.1/lua.hpp>

// The string library's functions whose work in one call grows without bound: find, match, gmatch (and
// its old name gfind) and gsub run our own pattern matcher, and rep our own loop. They behave as Lua
// 5.1's, with two bounds: the matcher's recursion (one level per quantified item or capture of the
// pattern) stops at 200 with the error "pattern too complex", where Lua 5.1's overran the C stack; and
// they look at the run's budget as they go (TRunBudget::CheckPoint), so that a pattern that backtracks
// for ever ends like a loop that runs for ever.
namespace hmLua {

// Replaces those functions in the string table of L's globals.
void OpenBoundedStringFunctions(lua_State* L);

}  // namespace hmLua
