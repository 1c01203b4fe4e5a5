#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// Ends the test program, saying what did not end, when the scope is not left within the time: code that
// never ends would hang the suite for good. The time is only a bound: a scope left ends the wait at once.
// The message goes to the standard output, since the test may be capturing the error stream.
class Deadline {
 public:
  Deadline(std::string what, std::chrono::seconds limit)
      : mWatch([this, what = std::move(what), limit] {
          std::unique_lock<std::mutex> lock(mMutex);
          if (mLeft.wait_for(lock, limit, [this] { return mDone; })) return;
          std::printf("%s did not end within %lld s\n", what.c_str(), static_cast<long long>(limit.count()));
          std::fflush(stdout);
          std::_Exit(1);
        }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mDone = true;
    }
    mLeft.notify_one();
    mWatch.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mMutex;
  std::condition_variable mLeft;
  bool mDone = false;
  std::thread mWatch;  // last: it starts once the rest is there
};
