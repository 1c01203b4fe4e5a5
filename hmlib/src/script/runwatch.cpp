#include "script/runwatch.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <ctime>

#include "core/debug.h"

namespace {

// What the watch thread and the signal handler read: lock-free atomics only.
std::atomic<uint64_t> sRuns{0};  // odd while an outermost run is under way, and new for each run
std::atomic<lua_State*> sThread{nullptr};
std::atomic<lua_Hook> sHook{nullptr};
std::atomic<bool> sLookDue{false};
std::atomic<uint32_t> sTick{100};
pid_t sScriptThread = 0;  // set before the watch thread starts
bool sStarted = false;

int PokeSignal() {
  return SIGRTMIN + 3;
}

void OnPoke(int) {
  sLookDue.store(true, std::memory_order_relaxed);
  lua_State* L = sThread.load(std::memory_order_relaxed);
  const lua_Hook hook = sHook.load(std::memory_order_relaxed);
  if (L && hook) lua_sethook(L, hook, LUA_MASKCOUNT, 1);
}

void* Watch(void*) {
  uint64_t seen = 0;
  for (;;) {
    const uint32_t tick = sTick.load(std::memory_order_relaxed);
    timespec pause{time_t(tick / 1000), long(tick % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
    const uint64_t run = sRuns.load(std::memory_order_relaxed);
    if ((run & 1) && run == seen) syscall(SYS_tgkill, getpid(), sScriptThread, PokeSignal());
    seen = run;
  }
  return nullptr;
}

void Start() {
  sStarted = true;  // a watch that cannot start is not tried again on every run
  sScriptThread = pid_t(syscall(SYS_gettid));
  struct sigaction action = {};
  action.sa_handler = &OnPoke;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(PokeSignal(), &action, nullptr) != 0) {
    WriteDbg("The script watch has no signal: scripts that run too long are not stopped");
    return;
  }
  // The watch thread takes none of the signals meant for the process.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  const int made = pthread_create(&thread, &attributes, &Watch, nullptr);
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (made != 0) WriteDbg("The script watch did not start: scripts that run too long are not stopped");
}

}  // namespace

void TRunWatch::RunStarted(lua_Hook hook, uint32_t tick) {
  sHook.store(hook, std::memory_order_relaxed);
  sTick.store(tick > 0 ? tick : 1, std::memory_order_relaxed);
  if (!sStarted) Start();
  sRuns.fetch_add(1, std::memory_order_relaxed);
}

void TRunWatch::RunEnded() {
  sRuns.fetch_add(1, std::memory_order_relaxed);
}

void TRunWatch::SetThread(lua_State* thread) {
  sThread.store(thread, std::memory_order_relaxed);
}

bool TRunWatch::TakeLookDue() {
  return sLookDue.load(std::memory_order_relaxed) && sLookDue.exchange(false, std::memory_order_relaxed);
}
