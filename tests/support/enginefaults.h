#pragma once

#include <lua5.1/lua.hpp>

#include <new>
#include <stdexcept>

// Engine functions that fail each way an engine function can, for scripts to call.
namespace enginefaults {

// What operator new does when the system refuses it memory: it asks the new-handler, which throws.
inline void RefuseMemory() {
  if (std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

// An error raised on a thread outside any protected call: Lua's panic.
inline int RaiseOutside(lua_State* L) {
  lua_State* thread = lua_newthread(L);
  lua_pushliteral(thread, "a lost error");
  return lua_error(thread);
}

inline void Throw() {
  throw std::runtime_error("the engine broke");
}

}  // namespace enginefaults
