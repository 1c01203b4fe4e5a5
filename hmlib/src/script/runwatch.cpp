#include "script/runwatch.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>

#include "core/debug.h"

namespace {

// What the watch thread and the signal handler read: lock-free atomics only.
std::atomic<bool> sStopping{false};  // Stop asks the watch to end
std::atomic<bool> sLookDue{false};
// Set before the watch thread starts.
pid_t sScriptThread = 0;
clockid_t sScriptProcessorClock;
pthread_t sWatchThread;
std::atomic<pid_t> sWatchTask{0};
bool sRunning = false;  // the watch thread is there to be joined

int PokeSignal() {
  return SIGRTMIN + 3;
}

// Wakes the watch (its timer, or Stop), which only the watch thread ever takes, and only by waiting for it.
int WakeSignal() {
  return SIGRTMIN + 4;
}

int64_t ProcessorTime() {
  timespec now{};
  clock_gettime(sScriptProcessorClock, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A timer that wakes the watch each time the thread that runs scripts has worked for a tick, whatever it
// does: a run that lasts is seen within a tick of its work, and a thread that waits costs nothing. No run
// needs to tell the watch it started.
bool MakeWorkTimer(timer_t* timer) {
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = WakeSignal();
  event._sigev_un._tid = sWatchTask;
  return timer_create(sScriptProcessorClock, &event, timer) == 0;
}

void SetWorkTimer(timer_t timer, uint32_t milliseconds) {
  const timespec every{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
  const itimerspec when{every, every};
  timer_settime(timer, 0, &when, nullptr);
}

// The watch thread ends with the process, before the leak check of a sanitized build looks at it.
struct TStopAtExit {
  ~TStopAtExit() { TRunWatch::Stop(); }
};

}  // namespace

void TRunWatch::OnPoke(int) {
  sLookDue.store(true, std::memory_order_relaxed);
  lua_State* L = sThread.load(std::memory_order_relaxed);
  const lua_Hook hook = sHook.load(std::memory_order_relaxed);
  if (L && hook) lua_sethook(L, hook, LUA_MASKCOUNT, 1);
}

void TRunWatch::ForgetInChild() {
  sRunning = false;
  sTried = false;
  sWatchTask = 0;
}

void* TRunWatch::Watch(void*) {
  sWatchTask = pid_t(syscall(SYS_gettid));
  timer_t timer;
  const bool hasTimer = MakeWorkTimer(&timer);
  if (!hasTimer) WriteDbg("The script watch has no timer: it stays awake");
  uint32_t timerTick = 0;  // what the timer is set to
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, WakeSignal());
  uint32_t seen = sRuns.load();
  int64_t processorSeen = ProcessorTime();
  bool luaSeen = false;
  uint32_t sinceLook = 0;  // ms of ticks since the last poke
  for (;;) {
    const uint32_t tick = sTick.load(std::memory_order_relaxed);
    if (hasTimer && tick != timerTick) SetWorkTimer(timer, timerTick = tick);
    const timespec pause{time_t(tick / 1000), long(tick % 1000) * 1000000L};
    sigtimedwait(&wake, nullptr, &pause);
    if (sStopping.load()) break;
    const uint32_t run = sRuns.load();
    const int64_t processor = ProcessorTime();
    const bool lua = !sInEngine.load(std::memory_order_relaxed);
    const bool lasting = (run & 1) && run == seen;
    const bool quiet = !(run & 1) && run == seen;  // no run now, and none since the last tick
    if (lasting) {
      // Where the thread was at either end of the tick tells how the time is shared. A tick that came
      // late counts as one tick: the clocks never leap past a run's end by more, so that a run stopped
      // a little late still leaves the run around it time to go on.
      const int64_t spent = std::min<int64_t>(processor - processorSeen, int64_t(tick) * 1000000);
      sWork.store(sWork.load(std::memory_order_relaxed) + spent, std::memory_order_relaxed);
      const int64_t luaSpent = lua == luaSeen ? (lua ? spent : 0) : spent / 2;
      sSampled.store(sSampled.load(std::memory_order_relaxed) + luaSpent, std::memory_order_relaxed);
      sinceLook += tick;
      if (ScriptTime() >= sScriptEnd.load(std::memory_order_relaxed) ||
          WorkTime() >= sWorkEnd.load(std::memory_order_relaxed) ||
          sinceLook >= sLookEvery.load(std::memory_order_relaxed)) {
        sinceLook = 0;
        syscall(SYS_tgkill, getpid(), sScriptThread, PokeSignal());
      }
    } else {
      sinceLook = 0;
    }
    seen = run;
    processorSeen = processor;
    luaSeen = lua;
    if (!quiet || !hasTimer) continue;
    // Asleep until the timer finds a run under way (the thread works between runs too) or Stop.
    do {
      sigwaitinfo(&wake, nullptr);
    } while (!sStopping.load() && !(sRuns.load() & 1));
    if (sStopping.load()) break;
    seen = sRuns.load();
    processorSeen = ProcessorTime();
    luaSeen = !sInEngine.load(std::memory_order_relaxed);
  }
  if (hasTimer) timer_delete(timer);
  return nullptr;
}

void TRunWatch::Start() {
  sTried = true;
  sScriptThread = pid_t(syscall(SYS_gettid));
  if (pthread_getcpuclockid(pthread_self(), &sScriptProcessorClock) != 0) {
    WriteDbg("The script watch has no clock: scripts that run too long are not stopped");
    return;
  }
  struct sigaction action = {};
  action.sa_handler = &TRunWatch::OnPoke;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(PokeSignal(), &action, nullptr) != 0) {
    WriteDbg("The script watch has no signal: scripts that run too long are not stopped");
    return;
  }
  static const bool sForkHandled = pthread_atfork(nullptr, nullptr, &TRunWatch::ForgetInChild) == 0;
  (void)sForkHandled;
  static TStopAtExit sStopAtExit;
  // The watch thread takes none of the signals meant for the process, and waits for its own.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  sStopping = false;
  const int made = pthread_create(&sWatchThread, &attributes, &TRunWatch::Watch, nullptr);
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  sRunning = made == 0;
  if (sRunning) pthread_setname_np(sWatchThread, "script watch");
  if (!sRunning) WriteDbg("The script watch did not start: scripts that run too long are not stopped");
}

bool TRunWatch::TakeLookDue() {
  return sLookDue.load(std::memory_order_relaxed) && sLookDue.exchange(false, std::memory_order_relaxed);
}

void TRunWatch::Stop() {
  if (!sRunning) return;
  sStopping = true;
  while (!sWatchTask.load()) sched_yield();  // it tells its task first thing
  syscall(SYS_tgkill, getpid(), sWatchTask.load(), WakeSignal());
  pthread_join(sWatchThread, nullptr);
  sWatchTask = 0;
  sRunning = false;
  sTried = false;
}
