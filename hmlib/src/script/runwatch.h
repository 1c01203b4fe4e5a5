#pragma once

#include <lua5.1/lua.hpp>

#include <atomic>
#include <csignal>
#include <cstdint>

// Measures what runs of Lua cost and makes one that runs too long look at its budget, at no cost to
// Lua that does not.
//
// Two clocks measure a run that lasts: the work clock counts all the processor time of the thread that
// runs scripts, and the script clock only the part spent in Lua itself, outside the engine's functions
// that scripts call (TWorkMark marks those). A load on the machine, or a pause of the process, moves
// neither; time spent building screens and loading pictures moves only the work clock. The work clock
// counts on that thread itself, a tick at each signal of the timer below, so that however long a busy
// machine leaves the watch waiting it is exact and its end is seen at once; the script clock is the
// watch's: a watch thread wakes every tick while a run lasts and reads where that thread is. A run
// shorter than a tick is never measured: its time is the engine's.
//
// When the watch finds the same outermost run under way as at its last tick, and the innermost run's end
// has come on either clock (SetEnds) or a look is due anyway, it pokes the thread that runs scripts with
// a signal, whose handler sets the Lua thread running now to call the hook at its next instruction (Lua
// lets a signal handler set a hook) and raises a flag that long loops in C read (TakeLookDue). So one
// instruction may cost anything (a concatenation of strings of many megabytes) and a run is still caught
// at the next one. The timer's handler (below) does the same itself once the work clock reaches its end.
// The poke is a standard signal, which is never refused: a full queue of pending signals
// (RLIMIT_SIGPENDING) refuses a real-time signal sent, and one already pending takes the place of the next.
//
// The watch sleeps whenever a tick finds no run lasting. A timer on the processor time of the thread that
// runs scripts signals that thread each time it has worked for a tick, whatever it does; the signal's
// handler wakes the watch when it finds the same outermost run under way as at the timer's last signal,
// so a run that lasts is seen within two ticks of its work, while short runs, however many, and the work
// between them wake nothing, and a thread that waits is not signalled at all. Where the timer cannot be
// made (the full queue refuses it too), the watch wakes every tick and reads that thread's processor time
// itself. The watch ends with the process (or Stop). Everything but the watch thread runs on the thread
// that runs scripts, the one that starts the first run; the signals go to that thread only, which takes
// them however the program was started (Start unblocks them there).
class TRunWatch {
 public:
  // An outermost run begins, with the hook to set, the time between ticks and how often a run that lasts
  // is poked whatever its end (ms), or ends. The watch starts with the first run.
  static void RunStarted(lua_Hook hook, uint32_t tick, uint32_t lookEvery) {
    sHook.store(hook, std::memory_order_relaxed);
    sTick.store(tick > 0 ? tick : 1, std::memory_order_relaxed);
    sLookEvery.store(lookEvery, std::memory_order_relaxed);
    if (!sTried) Start();
    NextRun();
  }
  static void RunEnded() { NextRun(); }
  // The Lua thread that runs now (null between runs).
  static void SetThread(lua_State* thread) { sThread.store(thread, std::memory_order_relaxed); }
  // The innermost run's end on each clock.
  static void SetEnds(int64_t script, int64_t work) {
    sScriptEnd.store(script, std::memory_order_relaxed);
    sWorkEnd.store(work, std::memory_order_relaxed);
  }

  // True once after each poke; for C loops that may run long.
  static bool TakeLookDue();
  // Pokes the thread that runs scripts now, from any thread and in a signal handler: a close asked from
  // outside the game (a quit signal, the window's close button) stops the run under way at its next
  // instruction, however late the watch would look. Nothing between runs.
  static void LookNow();

  // The clocks, in nanoseconds since the process started.
  static int64_t ScriptTime() { return sSampled.load(std::memory_order_relaxed); }
  static int64_t WorkTime() { return sWork.load(std::memory_order_relaxed); }

  // Whether the thread that runs scripts is inside an engine function; returns what it was. An engine
  // function marks its call (TWorkMark), and a run of Lua it starts marks itself as Lua again.
  static bool SetInEngine(bool inEngine) {
    const bool was = sInEngine.load(std::memory_order_relaxed);
    sInEngine.store(inEngine, std::memory_order_relaxed);
    return was;
  }
  static bool IsInEngine() { return sInEngine.load(std::memory_order_relaxed); }

  // Ends the watch thread and waits for it; the next run starts it again.
  static void Stop();
  // For tests: the watch sleeps until a run lasts.
  static bool IsAsleep() { return sAsleep.load(); }

 private:
  static void Start();
  static void* Watch(void*);
  // The handlers of the poke and of the timer.
  static void OnPoke(int);
  static void OnTimer(int, siginfo_t* info, void*);
  // Makes the thread that runs scripts look at its run: its Lua at the next instruction, C loops at
  // their next TakeLookDue.
  static void Poke();
  // A child made by fork has no watch thread.
  static void ForgetInChild();
  // Only the thread that runs scripts writes the count: no read-modify-write, and no system call.
  static void NextRun() { sRuns.store(sRuns.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

  // Whether the watch was started (or could not be): a watch that cannot start is not tried again on
  // every run. The thread that runs scripts alone uses it.
  static inline bool sTried = false;

  // Written by the thread that runs scripts, as plain stores (a run is too short for more): whether an
  // outermost run is under way (odd) and which (a new count for each), the Lua thread running now and
  // where the thread that runs scripts is, the innermost run's ends, and what the poke sets and how
  // often the watch wakes while the run lasts.
  static inline std::atomic<uint32_t> sRuns{0};
  static inline std::atomic<lua_State*> sThread{nullptr};
  static inline std::atomic<bool> sInEngine{false};
  static inline std::atomic<int64_t> sScriptEnd{0};
  static inline std::atomic<int64_t> sWorkEnd{0};
  static inline std::atomic<lua_Hook> sHook{nullptr};
  static inline std::atomic<uint32_t> sTick{100};
  static inline std::atomic<uint32_t> sLookEvery{100};
  // Written by the watch; the work clock by the timer's handler (by the watch where there is no timer).
  static inline std::atomic<int64_t> sSampled{0};
  static inline std::atomic<int64_t> sWork{0};
  // Set by the watch as it goes to sleep; taken by the timer's handler as it wakes it.
  static inline std::atomic<bool> sAsleep{false};
};

// Marks, for its lifetime, whether the thread that runs scripts works in an engine function that a
// script called (true: the script clock stands still meanwhile) or runs Lua again inside one (false).
class TWorkMark {
 public:
  explicit TWorkMark(bool inEngine) : mWas(TRunWatch::SetInEngine(inEngine)) {}
  ~TWorkMark() { TRunWatch::SetInEngine(mWas); }
  TWorkMark(const TWorkMark&) = delete;
  TWorkMark& operator=(const TWorkMark&) = delete;

 private:
  bool mWas;
};
