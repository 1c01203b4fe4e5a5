/*
 * Derives a pausable time from the platform timer: the time since the start, plus an offset, less
 * the time spent paused.
 */
#include "task/clock.h"

#include "platform/platform.h"

uint32_t TClock::RunningTime() const {
  return TPlatform::Timer() - mStartTime + mOffset - mPausedTotal;
}

uint32_t TClock::GetTime() const {
  return mPaused ? mFrozenTime : RunningTime();
}

void TClock::SetTime(uint32_t t) {
  mStartTime = TPlatform::Timer();
  mOffset = t;
  mFrozenTime = t;
  mPausedTotal = 0;
}

void TClock::Reset() {
  mStartTime = TPlatform::Timer();
  mOffset = 0;
  mFrozenTime = 0;
  mPausedTotal = 0;
  mPaused = true;
}

// Paused at 500 and started again 200 ms later, the clock adds 200 to the paused total and goes on
// from 500.
void TClock::Start() {
  if (!mPaused) return;
  if (!mStarted) {
    mStarted = true;
    mStartTime = TPlatform::Timer();
    mOffset = 0;
    mFrozenTime = 0;
    mPausedTotal = 0;
  } else {
    // Whatever the running count gained while paused is time spent paused.
    mPausedTotal += RunningTime() - mFrozenTime;
  }
  mPaused = false;
}

bool TClock::Pause() {
  if (mPaused) return true;
  mFrozenTime = RunningTime();
  mPaused = true;
  return false;
}
