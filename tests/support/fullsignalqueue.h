#pragma once

#include <sys/resource.h>

// For its lifetime, the process's queue of pending signals is full, as a user's is once it reaches its
// limit (RLIMIT_SIGPENDING): every signal sent to the process with a queued record (a real-time signal,
// one sent to a thread) is refused, and so is every new timer; a timer made before still signals.
class FullSignalQueue {
 public:
  FullSignalQueue() {
    getrlimit(RLIMIT_SIGPENDING, &mWas);
    rlimit none = mWas;
    none.rlim_cur = 0;
    mFull = setrlimit(RLIMIT_SIGPENDING, &none) == 0;
  }
  ~FullSignalQueue() { setrlimit(RLIMIT_SIGPENDING, &mWas); }
  FullSignalQueue(const FullSignalQueue&) = delete;
  FullSignalQueue& operator=(const FullSignalQueue&) = delete;

  bool IsFull() const { return mFull; }

 private:
  rlimit mWas{};
  bool mFull = false;
};
