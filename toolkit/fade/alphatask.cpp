/*
 * Turns the clock time since the first tick into an alpha value, which Animate passes to
 * OnAlphaChange before it decides whether the ramp goes on.
 */
#include "toolkit/fade/alphatask.h"

#include "window/modalwindow.h"
#include "window/windowmanager.h"

RAlphaTask::RAlphaTask(uint32_t duration, bool fadeIn, float maxAlpha)
    : mDuration(duration), mFadeIn(fadeIn), mMaxAlpha(maxAlpha) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr) SetClock(top->GetClock());
  SetDelay(16, true, true, false);
}

float RAlphaTask::CalculateAlpha() const {
  float ramp = mMaxAlpha;
  // With a duration of 200 and a maximum of 0.8, a tick at 50 gives 0.2, which a fade out reports
  // as 0.6.
  if (mDuration != 0) ramp = float(Now() - mStartTime) / float(mDuration) * mMaxAlpha;
  if (ramp < 0) ramp = 0;
  if (ramp > mMaxAlpha) ramp = mMaxAlpha;
  return mFadeIn ? ramp : mMaxAlpha - ramp;
}

bool RAlphaTask::Animate() {
  if (mStartTime == 0) mStartTime = Now();
  const float alpha = CalculateAlpha();
  OnAlphaChange(alpha);
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
  if (mFadeIn ? alpha < mMaxAlpha : alpha > 0) return true;
  OnComplete();
  return false;
}
