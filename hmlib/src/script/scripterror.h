#pragma once

#include <lua5.1/lua.hpp>

#include <type_traits>

#include "core/str.h"

// Errors told in terms of the script that caused them. An error raised inside the engine's own Lua
// (the screen library, chunks named with a leading '=') or inside a C function names a line that a
// script writer cannot act on; these helpers find the innermost line of script code on the call stack
// instead. A thread that died of an error keeps its call stack, so its error can be placed afterwards.
namespace hmLua {

// "chunk:line:" of the innermost function on L's call stack, from the level on, that is script code
// (neither a C function nor one of the engine's own chunks); empty when there is none.
str ScriptWhere(lua_State* L, int level = 0);

// The message led by ScriptWhere(L), unless it already starts with it or there is no script code on
// the stack.
str Blame(lua_State* L, const str& message);

// The error value at the index as text: a string or number as it is, anything else named by its type.
str ErrorText(lua_State* L, int index);

// Writes the text of a failed run in the format given, unless the game is closing: its stop of the run is
// no script's fault, and is told as a run that ended.
void WriteRunFailure(const str& text, const char* format = "Lua error: %s");

// Raises a Lua error with the formatted message led by the position of the script code that called.
// For bound functions that refuse their arguments; it does not return.
int ScriptError(lua_State* L, const char* format, ...);

// Runs work (a callable of no arguments) inside a protected call on L: for engine code that works with
// a state outside any run (a run's start and end, a handle made between runs). An error it raises (a
// refused block), or a std::exception it throws, unwinds it, is written, and makes this return false;
// never a panic that ends the process.
bool ProtectCall(lua_State* L, void (*run)(void*), void* work);
template <class Work>
bool Protect(lua_State* L, Work&& work) {
  return ProtectCall(
      L, [](void* w) { (*static_cast<std::remove_reference_t<Work>*>(w))(); }, &work);
}

}  // namespace hmLua
