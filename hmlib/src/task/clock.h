#pragma once

#include <cstdint>

// A pausable millisecond clock on the platform timer. Modal windows own one each, so pausing a
// screen's clock pauses all its timed tasks. Times wrap modulo 2^32.
class TClock {
 public:
  TClock() = default;
  virtual ~TClock() = default;

  uint32_t GetTime() const;
  // The clock now reads t; a running clock counts on from it, a paused one stays at t.
  void SetTime(uint32_t t);
  // Reads 0 and pauses.
  void Reset();
  // Runs again from the value it was paused at; the first start of its life zeroes it.
  void Start();
  // Freezes the reading. True when it was already paused (and nothing changes).
  bool Pause();
  bool IsPaused() const { return mPaused; }

 private:
  uint32_t RunningTime() const;

  bool mPaused = true;
  bool mStarted = false;
  uint32_t mStartTime = 0;
  uint32_t mOffset = 0;
  uint32_t mFrozenTime = 0;
  uint32_t mPausedTotal = 0;
};
