/*
 * Schedules a step by comparing a stored due time with the task's clock. SetDelay and Pause set
 * that time, Ready and GetIdleWait test it, and DoTask moves it on before calling Animate, so that
 * a delay or pause set inside Animate stands.
 */
#include "task/animtask.h"

#include "platform/platform.h"
#include "task/clock.h"

namespace {
// Times wrap modulo 2^32: a - b as a signed distance.
int32_t Distance(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b);
}
}  // namespace

TAnimTask::TAnimTask(TClock* clock) : mClock(clock) {
  mDueTime = Now();
}

uint32_t TAnimTask::Now() const {
  return mClock ? mClock->GetTime() : TPlatform::Timer();
}

void TAnimTask::SetDelay(uint32_t delay, bool repeat, bool fromNow, bool catchUp) {
  mFromNow = fromNow;
  mCatchUp = catchUp;
  // Counting from the old due time avoids drift: due at 1000, a delay of 60 gives 1060 even when
  // set at 1010.
  mDueTime = (fromNow || IsPaused() ? Now() : mDueTime) + delay;
  mInterval = repeat ? delay : 0;
}

void TAnimTask::Pause() {
  mDueTime = kPaused;
  mDrawReady = false;
}

int TAnimTask::GetTimeUntilReady() const {
  return IsPaused() ? -1 : Distance(Now(), mDueTime);
}

void TAnimTask::SetClock(TClock* clock) {
  const bool paused = IsPaused();
  const uint32_t remaining = mDueTime - Now();
  mClock = clock;
  if (!paused) mDueTime = Now() + remaining;
}

bool TAnimTask::Ready(ETaskContext context) {
  if (context == kDrawContext) return mDrawReady;
  return !IsPaused() && Distance(Now(), mDueTime) >= 0;
}

uint32_t TAnimTask::GetIdleWait() const {
  if (IsPaused()) return kNotDue;
  const int32_t left = Distance(mDueTime, Now());
  if (left <= 0) return 0;
  return mClock && mClock->IsPaused() ? kNotDue : uint32_t(left);
}

bool TAnimTask::DoTask() {
  const uint32_t now = Now();
  if (Distance(now, mDueTime) > kMaxLateness) mDueTime = Now();
  for (;;) {
    // With catch-up from the due time, interval 16, due at 100 and now 140, Animate runs three
    // times as the due time moves to 116, 132 and 148.
    mDueTime = (mFromNow ? now : mDueTime) + mInterval;
    if (!Animate()) return false;
    // Catching up needs an interval to make progress, and ends when Animate paused the task.
    if (!mCatchUp || mInterval == 0 || IsPaused() || Distance(now, mDueTime) <= 0) return true;
  }
}
