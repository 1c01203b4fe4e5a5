#include "platform/sdl/startsignals.h"

#include <signal.h>

#include <initializer_list>

namespace {

bool IsIgnored(int signal) {
  struct sigaction now {};
  return sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN;
}

}  // namespace

void UnblockQuitSignals() {
  sigset_t quit;
  sigemptyset(&quit);
  for (int signal : {SIGINT, SIGTERM}) {
    if (!IsIgnored(signal)) sigaddset(&quit, signal);
  }
  pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
}

namespace {

// Run from the program's preinit array, before any thread is made: a thread takes its creator's mask. The
// engine is a static library: the link pulls this file into every program through the symbol above
// (hmlib/CMakeLists.txt).
void UnblockAtStart(int, char**, char**) {
  UnblockQuitSignals();
}

__attribute__((section(".preinit_array"), used)) void (*const kUnblockAtStart)(int, char**,
                                                                               char**) = &UnblockAtStart;

}  // namespace
