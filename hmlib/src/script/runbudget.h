#pragma once

#include <lua5.1/lua.hpp>

#include <cstddef>
#include <cstdint>

#include "core/runcharge.h"
#include "core/str.h"
#include "script/runwatch.h"

// How long Lua may run before it waits. Each run of Lua that the engine starts (a call, a resume of a
// coroutine) must end within a limit of the script's own work, whatever threads it resumes on the way,
// on each of two counts: the processor time of its Lua (the script clock of TRunWatch), and what its
// engine calls ask of the engine (TRunCharge), which a call checks as it starts, so that the same call
// is stopped on every machine. The time the engine really spends in the functions that the run calls
// (building screens, loading pictures, waiting for the disk) does not count, nor does time the machine
// gives to other work: however slow or busy the machine, the game's own scripts are never stopped. A
// much longer backstop on all the processor time of the run (the work clock) catches engine work that
// the charges rate too low.
//
// A run started inside another ends a reserve earlier than that one (a twelfth of the limit, or half of
// what is left when that is less), so that when the inner run is stopped the outer one can still report
// it and go on to its next wait. A stop comes a tick of the watch late at most (a quarter of the reserve
// or less, since the clocks move by at most a tick at a time), or after an instruction that takes long (a
// concatenation of many megabytes): each run around one that ended late has its end moved by as much,
// once. Once the game is asked to close, every run under way is stopped.
//
// A run past its end stops at its next Lua instruction with an error naming the script line it had
// reached: the watch (TRunWatch) pokes the thread that runs when the run's end has come, or every
// kInterruptCheck while a run lasts, and its hook looks at the clocks. Library functions that may run long on
// big data in one call look too, as they go (CheckPoint). Script code cannot hold a stop up: pcall, xpcall
// and coroutine.resume pass it on (hmLua::GuardBase), and so does engine code that catches errors (StopSoon).
//
// Runs, like everything of Lua here, happen on one thread.
class TRunBudget {
 public:
  // The script's own work in a run: far beyond what any screen, command or frame of ours does (the
  // most, building a level's screen, is a few milliseconds of Lua), and short enough that a player waits
  // it out.
  static constexpr uint32_t kLimit = 3000;  // ms
  // What a run's engine calls may ask of the engine (TRunCharge), in ms of an idle machine's work: a loop
  // of engine calls of any kind is stopped within a few seconds, and the most our own screens ask for
  // (building a level's screen) is a few hundredths of it.
  static constexpr uint32_t kChargeLimit = 3000;
  // A nested run's reserve is this share of each limit: a quarter second at the game's limit.
  static constexpr uint32_t kReserveShare = 12;
  // All the processor time of an outermost run, engine functions included: some sixty times what
  // building a level's screen with its pictures takes here, so still ten times that on a machine ten
  // times slower.
  static constexpr uint32_t kBackstop = 30000;  // ms
  // How often the outermost run's closing is asked while a run lasts.
  static constexpr uint32_t kInterruptCheck = 100;  // ms
  // How often engine work for a script's call asks it, at the check points between its steps
  // (TClosing::CheckPoint), in ms of the processor time of the thread that runs scripts.
  static constexpr uint32_t kEngineInterruptCheck = 1;

  // Begins a run on the thread; every Begin is matched by an End, the innermost run's first.
  static void Begin(lua_State* thread);
  static void End();
  static bool IsRunning() { return sDepth > 0; }
  // How many runs are under way, each inside the one before.
  static uint32_t Depth() { return sDepth; }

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
  // Whether the run is past an end on its clocks or the game is closing, asking also whether it is
  // closing when the watch wants a look. (What the run asked of the engine stops it only where it asks,
  // at the same call on every machine.)
  static bool Look();
  // For C loops that may run long: raises the stop on L when the watch wants a look and the run is
  // past an end on its clocks.
  static void CheckPoint(lua_State* L);
  // Raises the error that stops a spent run, at L's script line.
  static int RaiseStop(lua_State* L);
  // What the stop says.
  static str StopText();

  // When the run under way is spent, makes L stop at its next instruction. For C code that caught an
  // error of L's, which may be that run's stop: the script code that called must still end.
  static void StopSoon(lua_State* L);

  // Charges the run under way for text a script hands the engine.
  static void ChargeText(size_t bytes) { TRunCharge::Add(int64_t(bytes) * TRunCharge::kTextByte); }
  // An engine call's start: charges the run under way for it, and stops the run at L's script line when
  // it has asked for more than its share, this call or what earlier ones charged included.
  static void ChargeCall(lua_State* L, int64_t charge) {
    TRunCharge::Add(charge);
    if (TRunCharge::IsPast()) RaiseStop(L);
  }

  // For tests: the limit of an outermost run in ms; 0 puts kLimit back. The reserve and the watch's tick
  // follow it, so that a limit thirty times stricter is the game's limit on a machine thirty times
  // slower.
  static void SetLimit(uint32_t milliseconds);
  static uint32_t GetLimit();
  // For tests: what an outermost run's engine calls may ask for, in ms (TRunCharge); 0 puts kChargeLimit
  // back.
  static void SetChargeLimit(uint32_t milliseconds);
  static uint32_t GetChargeLimit();
  // For tests: the backstop in ms; 0 puts kBackstop back.
  static void SetBackstop(uint32_t milliseconds);
  // For tests: told of every stop, with its text, as it is raised; null for none.
  static void SetStopObserver(void (*observer)(const str& text));
  // Tells whether the game is asked to close (the platform's window closed, a quit signal); null for
  // none. Asked on the thread that runs scripts, at most every kInterruptCheck ms while a run lasts.
  static void SetInterruptCheck(bool (*check)());
  // Whether the game is asked to close, asked now. A run that fails then was stopped for the game's
  // closing, or its failure no longer matters: it is no fault to count, retry or show the player.
  static bool IsClosing();

 private:
  // The watch's look at the clocks; StopSoon's stop.
  static void Hook(lua_State* L, lua_Debug* unused);
  static void StopHook(lua_State* L, lua_Debug* unused);

  // The thread that runs scripts alone uses it: every allocation of Lua's asks whether a run is on.
  static inline uint32_t sDepth = 0;
};
