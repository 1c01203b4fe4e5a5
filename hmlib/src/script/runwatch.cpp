#include "script/runwatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "core/debug.h"
#include "core/runcharge.h"

namespace {

// What the watch thread and the signal handler read: lock-free atomics only.
std::atomic<bool> sStopping{false};  // Stop asks the watch to end
std::atomic<bool> sLookDue{false};
std::atomic<uint32_t> sWokenFor{0};  // the run the timer's handler woke the watch for
// What the timer is set to, in ns of the processor time of the thread that runs scripts; 0 without one.
std::atomic<int64_t> sTimerInterval{0};
// The thread that runs scripts, once the watch has started (LookNow may ask from any thread).
std::atomic<pid_t> sScriptThread{0};
// Set before the watch thread starts.
clockid_t sScriptProcessorClock;
pthread_t sWatchThread;
// Wakes the watch (the timer's handler, or Stop). A signal would not do: a full queue of pending signals
// (RLIMIT_SIGPENDING) refuses it, and the watch would sleep through a run that lasts, and through Stop.
int sWake = -1;
bool sRunning = false;  // the watch thread is there to be joined

// The poke, sent to the thread that runs scripts. A real-time signal sent is refused once the user's queue
// of pending signals is full (RLIMIT_SIGPENDING); a standard one never is, and one still pending takes
// the place of the next, whose handler would do the same. Nothing else in the game uses this one, and a
// process that does not handle it ignores it (it tells of urgent data on a socket the process asked
// to be told of), so one that comes before the watch starts, or after a fork, ends nothing.
int PokeSignal() {
  return SIGURG;
}

// The timer's, on the processor time of the thread that runs scripts: a signal of its own, so that a poke
// pending never takes a tick's place, nor a tick a poke's. A timer takes its place in the queue as it is
// made, so its signal is never refused.
int TimerSignal() {
  return SIGRTMIN + 3;
}

// Safe in a signal handler.
void PokeScriptThread() {
  const int savedErrno = errno;
  syscall(SYS_tgkill, getpid(), sScriptThread.load(std::memory_order_relaxed), PokeSignal());
  errno = savedErrno;
}

// Safe in a signal handler.
bool Wake() {
  const int savedErrno = errno;
  const bool written = eventfd_write(sWake, 1) == 0;
  errno = savedErrno;
  return written;
}

// Sleeps until woken, or at most that many ms (-1: for good), and takes the wake-ups.
void Sleep(int timeout) {
  pollfd wake = {sWake, POLLIN, 0};
  eventfd_t count = 0;
  if (poll(&wake, 1, timeout) > 0) eventfd_read(sWake, &count);
}

int64_t ProcessorTime() {
  timespec now{};
  clock_gettime(sScriptProcessorClock, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A timer that signals the thread that runs scripts each time it has worked for a tick, whatever it does:
// only while it works, so a thread that waits is never disturbed.
bool MakeWorkTimer(timer_t* timer) {
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = TimerSignal();
  event._sigev_un._tid = sScriptThread.load(std::memory_order_relaxed);
  return timer_create(sScriptProcessorClock, &event, timer) == 0;
}

void SetWorkTimer(timer_t timer, uint32_t milliseconds) {
  const timespec every{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
  const itimerspec when{every, every};
  sTimerInterval.store(int64_t(milliseconds) * 1000000);
  timer_settime(timer, 0, &when, nullptr);
}

// The watch thread ends with the process, before the leak check of a sanitized build looks at it.
struct TStopAtExit {
  ~TStopAtExit() { TRunWatch::Stop(); }
};

}  // namespace

void TRunWatch::OnPoke(int) {
  // A poke sent to the whole process (kill) may reach another thread, which must not touch the Lua thread.
  if (pid_t(syscall(SYS_gettid)) == sScriptThread.load(std::memory_order_relaxed)) Poke();
}

void TRunWatch::OnTimer(int, siginfo_t* info, void*) {
  if (info->si_code != SI_TIMER) return;
  // The outermost run under way at the timer's last signal, a tick of this thread's work ago: when it is
  // under way still, it has lasted that whole tick.
  static uint32_t sRunAtLastTick = 0;
  const uint32_t run = sRuns.load(std::memory_order_relaxed);
  const bool lasting = (run & 1) && run == sRunAtLastTick;
  sRunAtLastTick = run;
  if (!lasting) return;
  // The work clock counts here, on the thread whose work it is: it is exact however long a busy machine
  // leaves the watch waiting, and the backstop is seen at once.
  const int64_t work = sWork.load(std::memory_order_relaxed) +
                       sTimerInterval.load(std::memory_order_relaxed) * (1 + int64_t(info->si_overrun));
  sWork.store(work, std::memory_order_relaxed);
  if (work >= sWorkEnd.load(std::memory_order_relaxed)) Poke();
  if (sAsleep.exchange(false)) {
    sWokenFor.store(run);
    Wake();
  }
}

void TRunWatch::Poke() {
  sLookDue.store(true, std::memory_order_relaxed);
  lua_State* L = sThread.load(std::memory_order_relaxed);
  const lua_Hook hook = sHook.load(std::memory_order_relaxed);
  if (L && hook) lua_sethook(L, hook, LUA_MASKCOUNT, 1);
}

void TRunWatch::ForgetInChild() {
  sRunning = false;
  sAsleep = false;
  sTried = false;
  // The parent's: the child's watch makes its own.
  sScriptThread.store(0, std::memory_order_relaxed);
  if (sWake >= 0) close(sWake);
  sWake = -1;
}

void* TRunWatch::Watch(void*) {
  timer_t timer;
  // A timer is refused once the user's queue of pending signals is full (RLIMIT_SIGPENDING).
  const bool hasTimer = MakeWorkTimer(&timer);
  if (!hasTimer) WriteDbg("The script watch has no timer (%s): it stays awake", strerror(errno));
  uint32_t timerTick = 0;  // what the timer is set to
  uint32_t seen = sRuns.load();
  int64_t processorSeen = ProcessorTime();
  bool luaSeen = false;
  uint32_t sinceLook = 0;  // ms of ticks since the last poke
  bool woken = false;      // by the timer's handler, for a run that has lasted a tick
  for (;;) {
    const uint32_t tick = sTick.load(std::memory_order_relaxed);
    if (hasTimer && tick != timerTick) SetWorkTimer(timer, timerTick = tick);
    const int64_t tickTime = int64_t(tick) * 1000000;
    if (!woken) {
      Sleep(int(tick));
      if (sStopping.load()) break;
    }
    const uint32_t run = sRuns.load();
    const int64_t processor = ProcessorTime();
    const bool lua = !sInEngine.load(std::memory_order_relaxed);
    if (woken && run == sWokenFor.load()) {
      // The tick of work that the handler saw the run through.
      seen = run;
      processorSeen = processor - tickTime;
      luaSeen = lua;
    }
    woken = false;
    const bool lasting = (run & 1) && run == seen;
    if (lasting) {
      // Where the thread was at either end of the tick tells how the time is shared. A tick that came
      // late counts as one tick: the clocks never leap past a run's end by more, so that a run stopped
      // a little late still leaves the run around it time to go on.
      const int64_t spent = std::min<int64_t>(processor - processorSeen, tickTime);
      if (!hasTimer) sWork.store(sWork.load(std::memory_order_relaxed) + spent, std::memory_order_relaxed);
      const int64_t luaSpent = lua == luaSeen ? (lua ? spent : 0) : spent / 2;
      sSampled.store(sSampled.load(std::memory_order_relaxed) + luaSpent, std::memory_order_relaxed);
      sinceLook += tick;
      if (ScriptTime() >= sScriptEnd.load(std::memory_order_relaxed) ||
          WorkTime() >= sWorkEnd.load(std::memory_order_relaxed) ||
          sinceLook >= sLookEvery.load(std::memory_order_relaxed)) {
        sinceLook = 0;
        PokeScriptThread();
      }
    } else {
      sinceLook = 0;
    }
    seen = run;
    processorSeen = processor;
    luaSeen = lua;
    if (lasting || !hasTimer) continue;
    // Asleep until the timer's handler finds a run that lasts (which may have ended by the time the watch
    // runs), or Stop.
    sAsleep.store(true);
    Sleep(-1);
    sAsleep.store(false);
    if (sStopping.load()) break;
    woken = true;
  }
  sAsleep.store(false);
  if (hasTimer) timer_delete(timer);
  sTimerInterval.store(0);
  return nullptr;
}

void TRunWatch::Start() {
  sTried = true;
  sScriptThread.store(pid_t(syscall(SYS_gettid)), std::memory_order_relaxed);
  TRunCharge::CountHere();  // what this thread writes to the game's output is charged
  if (pthread_getcpuclockid(pthread_self(), &sScriptProcessorClock) != 0) {
    WriteDbg("The script watch has no clock: scripts that run too long are not stopped");
    return;
  }
  struct sigaction poke = {};
  poke.sa_handler = &TRunWatch::OnPoke;
  poke.sa_flags = SA_RESTART;
  sigemptyset(&poke.sa_mask);
  struct sigaction timer = {};
  timer.sa_sigaction = &TRunWatch::OnTimer;
  timer.sa_flags = SA_RESTART | SA_SIGINFO;
  sigemptyset(&timer.sa_mask);
  if (sigaction(PokeSignal(), &poke, nullptr) != 0 || sigaction(TimerSignal(), &timer, nullptr) != 0) {
    WriteDbg("The script watch has no signal: scripts that run too long are not stopped");
    return;
  }
  // This thread takes both however the program was started: a launcher that blocks signals and execs
  // leaves its mask to every thread.
  sigset_t taken;
  sigemptyset(&taken);
  sigaddset(&taken, PokeSignal());
  sigaddset(&taken, TimerSignal());
  pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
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
  sWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const int made = sWake < 0 ? errno : pthread_create(&sWatchThread, &attributes, &TRunWatch::Watch, nullptr);
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  sRunning = made == 0;
  if (sRunning) pthread_setname_np(sWatchThread, "script watch");
  if (!sRunning) {
    WriteDbg("The script watch did not start (%s): scripts that run too long are not stopped",
             strerror(made));
    if (sWake >= 0) close(sWake);
    sWake = -1;
  }
}

void TRunWatch::LookNow() {
  // Between runs there is nothing to stop, and a look would be taken by the next C loop of a later run.
  if ((sRuns.load(std::memory_order_relaxed) & 1) && sScriptThread.load(std::memory_order_relaxed) != 0)
    PokeScriptThread();
}

bool TRunWatch::TakeLookDue() {
  return sLookDue.load(std::memory_order_relaxed) && sLookDue.exchange(false, std::memory_order_relaxed);
}

void TRunWatch::Stop() {
  if (!sRunning) return;
  sStopping = true;
  if (!Wake()) WriteDbg("Cannot wake the script watch");
  pthread_join(sWatchThread, nullptr);
  close(sWake);
  sWake = -1;
  sRunning = false;
  sTried = false;
}
