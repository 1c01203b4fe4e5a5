#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

// Makes Lua that runs too long look at its budget, at no cost to Lua that does not. While a run of Lua
// lasts, a watch thread wakes every tick; when it finds the same outermost run under way as at its last
// tick, it pokes the thread that runs scripts with a signal, whose handler sets the Lua thread running
// now to call the hook at its next instruction (Lua lets a signal handler set a hook) and raises a flag
// that long loops in C read (TakeLookDue). So one instruction may cost anything (a concatenation of
// strings of many megabytes) and a run is still caught at the next one; a run shorter than a tick is
// never hooked at all.
//
// Everything but the watch thread runs on the thread that runs scripts, the one that starts the first
// run; the signal goes to that thread only.
class TRunWatch {
 public:
  // An outermost run begins, with the hook to set and the time between ticks (ms), or ends. The watch
  // starts with the first run.
  static void RunStarted(lua_Hook hook, uint32_t tick);
  static void RunEnded();
  // The Lua thread that runs now (null between runs).
  static void SetThread(lua_State* thread);

  // True once after each poke; for C loops that may run long.
  static bool TakeLookDue();
};
