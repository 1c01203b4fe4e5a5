#pragma once

#include <lua5.1/lua.hpp>

// table.sort, our own: it sorts as Lua 5.1's does (the elements 1 to #t, by the order function or by
// '<', "invalid order function for sorting" when the order function contradicts itself), and looks at
// the run's budget as it goes (TRunBudget::CheckPoint), since one call on a big table compares for
// seconds without running a Lua instruction.
namespace hmLua {

// Replaces table.sort in L's globals.
void OpenBoundedSort(lua_State* L);

}  // namespace hmLua
