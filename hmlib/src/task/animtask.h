#pragma once

#include <cstdint>

#include "task/task.h"

class TClock;

// A task due at a time on a clock (the platform timer when it has none): the base of animations,
// fades, script coroutines and periodic jobs. It runs in idle passes once due; Animate is its step.
class TAnimTask : public TTask {
  HM_CLASS(TAnimTask, TTask)

 public:
  // Due now on the clock (null: the platform timer), not repeating.
  explicit TAnimTask(TClock* clock = nullptr);

  // Due delay ms after the previous due time, or after now when fromNow is set or the task is paused.
  // repeat makes it due again every delay ms; catchUp runs Animate once for every interval missed.
  void SetDelay(uint32_t delay, bool repeat, bool fromNow, bool catchUp);
  // Runs in no pass until a new delay is set.
  void Pause();
  bool IsPaused() const { return mDueTime == kPaused; }
  // -1 when paused; otherwise how long ago the task fell due (negative while it is not yet due).
  int GetTimeUntilReady() const;
  // Moves the task to another clock (null: the platform timer), keeping the time left until it is due.
  void SetClock(TClock* clock);
  // Whether draw passes run the task; no timed task of the engine needs that.
  void SetDrawReady(bool drawReady) { mDrawReady = drawReady; }

  bool Ready(ETaskContext context) override;
  // Until the due time; a task on a paused clock that is not due yet waits for the clock to start.
  uint32_t GetIdleWait() const override;
  bool DoTask() override;

  // One step of the animation; false ends the task.
  virtual bool Animate() = 0;

 protected:
  // The time on the task's clock.
  uint32_t Now() const;

 private:
  static constexpr uint32_t kPaused = 0xFFFFFFFF;
  // Beyond this lateness a task starts counting afresh instead of running all it missed.
  static constexpr int32_t kMaxLateness = 1000;

  bool mDrawReady = false;
  uint32_t mDueTime;
  uint32_t mInterval = 0;
  bool mFromNow = false;
  bool mCatchUp = false;
  TClock* mClock;
};
