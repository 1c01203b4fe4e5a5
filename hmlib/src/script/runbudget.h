#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <vector>

// How long Lua may run before it waits. Each run of Lua that the engine starts (a call, a resume of a
// coroutine) gets a budget of instructions, counted by a count hook on every thread of the state. A run
// started inside another gets what that one has left, less a reserve (kReserve, or half of what is left
// when that is less), so that when the inner run is stopped the outer one can still report it and go on
// to its next wait. A run out of budget ends with a Lua error naming the script line it had reached;
// script code cannot hold it up: pcall, xpcall and coroutine.resume pass the error on while the run is
// out of budget, and so does engine code that catches errors (StopSoon).
class TRunBudget {
 public:
  // Far beyond what any screen, command or frame of ours takes (a few hundred thousand at most), and
  // still well under a second of running.
  static constexpr int64_t kInstructions = 100000000;
  static constexpr int64_t kReserve = 1000000;
  // Instructions between two looks of the hook.
  static constexpr int kHookInterval = 10000;

  TRunBudget() = default;
  TRunBudget(const TRunBudget&) = delete;
  TRunBudget& operator=(const TRunBudget&) = delete;

  // Makes this the budget of L's Lua state and hooks L; threads made from L later inherit the hook. The
  // budget must outlive the state.
  void Install(lua_State* L);
  // The budget of L's state; null when none was installed.
  static TRunBudget* Get(lua_State* L);

  // Begins a run of Lua; every Begin is matched by an End, the innermost run's first.
  void Begin();
  void End();
  // True while a run is under way and the innermost one has used its budget up.
  bool IsSpent() const { return !mLimits.empty() && mUsed >= mLimits.back(); }
  // The same for the budget of L's state; false without one. Engine code that would call script code
  // (an error handler, a metamethod) must not while it is: Lua calls the handler of the hook's error
  // with the hook off, and the call could only be stopped again.
  static bool IsSpent(lua_State* L);

  // Counts work that C code does for a script (matching a pattern) as instructions; raises the error
  // when the run is out of budget. Nothing without a budget.
  static void Charge(lua_State* L, int64_t instructions);

  // When the run under way is out of budget, makes L stop at its next instruction. For C code that
  // caught an error of L's, which may be that run's stop: the script code that called must still end.
  static void StopSoon(lua_State* L);

  // Replaces pcall, xpcall and coroutine.resume in L's globals by versions that pass the error of a run
  // out of budget on instead of catching it. Run after the base library is opened.
  static void GuardCatchers(lua_State* L);

 private:
  static void Hook(lua_State* L, lua_Debug* unused);
  static int RaiseSpent(lua_State* L);
  static int Catch(lua_State* L);
  static int CatchWithHandler(lua_State* L);
  static int Handle(lua_State* L);

  int64_t mUsed = 0;
  std::vector<int64_t> mLimits;  // the instruction count at which each run ends, the innermost last
};
