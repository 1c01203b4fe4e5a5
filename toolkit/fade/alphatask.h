#pragma once

#include <cstdint>

#include "task/animtask.h"

// A timed ramp of an alpha value, from 0 up to a maximum (fade in) or from the maximum down to 0 (fade
// out), reported to OnAlphaChange every 16 ms and ended with OnComplete. It runs on the clock of the
// modal window on top when it is made, so it pauses with that screen. Its creator adopts it, as a rule
// into the top modal window's task list, which deletes it when it ends.
class RAlphaTask : public TAnimTask {
 public:
  // A duration of 0 jumps to the end value at the first tick.
  RAlphaTask(uint32_t duration, bool fadeIn, float maxAlpha);

  // The value at the clock's time, between 0 and the maximum.
  float CalculateAlpha() const;
  // Reports the next value and asks for a redraw; false (the end) once the end value was reported and
  // OnComplete has run.
  bool Animate() override;

  virtual void OnAlphaChange(float alpha) {}
  // Called once, after the last value.
  virtual void OnComplete() {}

 protected:
  uint32_t mStartTime = 0;  // the clock time of the first tick
  uint32_t mDuration;
  bool mFadeIn;
  float mMaxAlpha;
};
