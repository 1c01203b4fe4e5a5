#pragma once

#include <lua5.1/lua.hpp>

namespace hmLua {

// print (...) as Lua's base library has it (each argument through the global tostring, a tab between
// two, a line break after), written as one line to the game's standard output (TOutput::Standard),
// which never waits for its reader. An engine call: the run is charged for it and its line (what
// TOutput charges), and stopped here once it has asked too much.
int Print(lua_State* L);

}  // namespace hmLua
