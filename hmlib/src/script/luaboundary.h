#pragma once

#include <lua5.1/lua.hpp>

#include <exception>

// Where Lua and the engine's C++ meet. We link the C++ build of Lua 5.1, whose own errors are C++
// exceptions (a struct lua_longjmp*) and whose protected calls catch every exception: one of the
// engine's (std::bad_alloc from the new-handler, the panic's, whatever an engine function throws) would
// end the call with a status that is not Lua's own, and Lua would leave, as the error value, a stack slot
// it never wrote. So no exception of ours ever reaches Lua, and none could do harm if it did:
// - every C function Lua calls is pushed through PushCFunction, which turns a std::exception into an
//   ordinary Lua error on its own state, with the message that fits it ("not enough memory", led by the
//   script line, for std::bad_alloc only; the exception's text, led by the line, otherwise); Lua's own
//   errors pass through. The other C code Lua calls (the allocator, the hook, a reader) does the same
//   through Guard, or never throws; a finaliser (SetFinaliser) neither throws nor raises;
// - the engine runs Lua only through the calls below, which write that slot (the message: what the
//   state's memory refused, or "an engine function failed") before anything can read it.
// tools/checkluaboundary.py keeps the bare Lua functions for these out of the rest of the code.
namespace hmLua {

// Lua's C++ build gives a status outside these for a C++ exception it caught.
inline bool IsLuaStatus(int status) {
  return status >= 0 && status <= LUA_ERRERR;
}

// Pushes the message of a C++ exception that engine code called on L threw, which a Lua error on L then
// raises.
void PushFailure(lua_State* L, const std::exception& failure);

// Runs work (a callable of no arguments) for C code that Lua calls on L; a std::exception it throws
// becomes a Lua error on L, raised once the exception is gone.
template <class Work>
void Guard(lua_State* L, Work&& work) {
  try {
    work();
    return;
  } catch (const std::exception& failure) {
    PushFailure(L, failure);
  }
  lua_error(L);
}

// F, as Lua calls it through a TCFunction.
template <lua_CFunction F>
int Guarded(lua_State* L) {
  int results = 0;
  Guard(L, [L, &results] { results = F(L); });
  return results;
}

// A C function for Lua that turns a std::exception into a Lua error; only CFunction makes one.
class TCFunction {
 public:
  lua_CFunction Get() const { return mFunction; }

 private:
  template <lua_CFunction F>
  friend constexpr TCFunction CFunction();
  constexpr explicit TCFunction(lua_CFunction function) : mFunction(function) {}

  lua_CFunction mFunction;
};

template <lua_CFunction F>
constexpr TCFunction CFunction() {
  return TCFunction(&Guarded<F>);
}

// Pushes the function, a closure of the top upvalueCount values (popped).
inline void PushCFunction(lua_State* L, TCFunction function, int upvalueCount = 0) {
  lua_pushcclosure(L, function.Get(), upvalueCount);
}
template <lua_CFunction F>
void PushCFunction(lua_State* L, int upvalueCount = 0) {
  PushCFunction(L, CFunction<F>(), upvalueCount);
}

// A finaliser (__gc) is the one C function Lua calls that must raise no error at all, nor let an exception
// through: a collection runs it at whatever allocation comes, in a run or between runs, where nothing would
// take the error but the panic. SetFinaliser gives the metatable at the index one that hands F the
// userdata's block; F must not touch Lua, and what it throws is written to the log. Only the engine gives
// finalisers, and only through this (scripts have no newproxy, nor a userdata's metatable: luaguard.h), so
// that no collection anywhere can fail.
template <void (*F)(void* block)>
void SetFinaliser(lua_State* L, int metatable);

namespace detail {

// A status that is not Lua's own left the top slot unwritten: it gets the message instead (the engine's
// work, which the state's memory never refuses).
[[gnu::cold]] int SettleFailure(lua_State* L, int status);

// After a protected call on L answered the status. Inline, and the failure out of line, so that a call
// that went as Lua meant (every pass of every waiting script resumes one) costs one comparison more.
inline int Settle(lua_State* L, int status) {
  return IsLuaStatus(status) ? status : SettleFailure(L, status);
}

}  // namespace detail

// Lua's protected calls, whose failure always leaves a string or Lua's own error value on the stack.
inline int PCall(lua_State* L, int argumentCount, int resultCount, int handler) {
  return detail::Settle(L, lua_pcall(L, argumentCount, resultCount, handler));
}
inline int Resume(lua_State* thread, int argumentCount) {
  return detail::Settle(thread, lua_resume(thread, argumentCount));
}
inline int CPCall(lua_State* L, TCFunction function, void* data) {
  return detail::Settle(L, lua_cpcall(L, function.Get(), data));
}

// Compiles what the reader gives (lua_load); its std::exception fails the load as a Lua error.
using TReader = const char* (*)(lua_State* L, void* data, size_t* size);
template <TReader R>
int Load(lua_State* L, void* data, const char* chunkName);

namespace detail {

// Runs the finaliser on the block of the userdata Lua collects (at index 1).
void Finalise(lua_State* L, void (*finalise)(void* block));

template <void (*F)(void*)>
int Finaliser(lua_State* L) {
  Finalise(L, F);
  return 0;
}

template <TReader R>
const char* GuardedReader(lua_State* L, void* data, size_t* size) {
  const char* piece = nullptr;
  Guard(L, [&] { piece = R(L, data, size); });
  return piece;
}

}  // namespace detail

template <void (*F)(void*)>
void SetFinaliser(lua_State* L, int metatable) {
  lua_pushcclosure(L, &detail::Finaliser<F>, 0);
  lua_setfield(L, metatable < 0 ? metatable - 1 : metatable, "__gc");
}

template <TReader R>
int Load(lua_State* L, void* data, const char* chunkName) {
  return detail::Settle(L, lua_load(L, &detail::GuardedReader<R>, data, chunkName));
}

}  // namespace hmLua
