#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "core/str.h"

// How long Lua may run before it waits. Each run of Lua that the engine starts (a call, a resume of a
// coroutine) must end within a wall-clock limit, whatever threads it resumes on the way. A run started
// inside another ends a reserve earlier than that one (kReserve, or half of what is left when that is
// less), so that when the inner run is stopped the outer one can still report it and go on to its next
// wait; an inner run stopped late leaves the outer one that reserve all the same, within the limit and
// one reserve. Once the game is asked to close, every run under way is stopped.
//
// A run past its end stops at its next Lua instruction with an error naming the script line it had
// reached: the watch (TRunWatch) pokes the thread that runs while a run lasts, and its hook looks at the
// clock. Library functions that may run long on big data in one call look too, as they go (CheckPoint).
// Script code cannot hold a stop up: pcall, xpcall and coroutine.resume pass it on (hmLua::GuardBase),
// and so does engine code that catches errors (StopSoon).
//
// Runs, like everything of Lua here, happen on one thread.
class TRunBudget {
 public:
  // Far beyond what any screen, command or frame of ours takes (the longest, a level's screen built with
  // its pictures, takes under a second on a busy machine drawing without a graphics card), and short
  // enough that a player waits it out.
  static constexpr uint32_t kLimit = 3000;   // ms
  static constexpr uint32_t kReserve = 250;  // ms
  // How often the outermost run's closing is asked while a run lasts.
  static constexpr uint32_t kInterruptCheck = 100;  // ms

  // Begins a run on the thread; every Begin is matched by an End, the innermost run's first.
  static void Begin(lua_State* thread);
  static void End();
  static bool IsRunning();

  // Script code that resumes another thread tells it for the length of the resume.
  class TOnThread {
   public:
    explicit TOnThread(lua_State* thread);  // nothing for null
    ~TOnThread();
    TOnThread(const TOnThread&) = delete;
    TOnThread& operator=(const TOnThread&) = delete;

   private:
    bool mPushed;
  };
  // The thread that runs now; null between runs.
  static lua_State* CurrentThread();

  // True while a run is under way and the innermost one is past its end, or the game is closing.
  // Engine code that would call script code (an error handler, a metamethod) must not while it is.
  static bool IsSpent();
  // The same, asking also whether the game is closing when the watch wants a look.
  static bool Look();
  // For C loops that may run long: raises the stop on L when the watch wants a look and the run is
  // spent.
  static void CheckPoint(lua_State* L);
  // Raises the error that stops a spent run, at L's script line.
  static int RaiseStop(lua_State* L);
  // What the stop says.
  static str StopText();

  // When the run under way is spent, makes L stop at its next instruction. For C code that caught an
  // error of L's, which may be that run's stop: the script code that called must still end.
  static void StopSoon(lua_State* L);

  // For tests: the limit of an outermost run in ms; 0 puts kLimit back. The reserve and the watch's tick
  // follow it.
  static void SetLimit(uint32_t milliseconds);
  static uint32_t GetLimit();
  // Tells whether the game is asked to close (the platform's window closed, a quit signal); null for
  // none. Asked on the thread that runs scripts, at most every kInterruptCheck ms while a run lasts.
  static void SetInterruptCheck(bool (*check)());

 private:
  static void Hook(lua_State* L, lua_Debug* unused);
};
