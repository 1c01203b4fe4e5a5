/*
 * Times the span between two presses: Press starts and stops it, OnTaskAnimate adds the frame time
 * through ProcessElapsed, and CalculateScore rates the stop before the activity is marked for
 * deletion.
 */
#include "game/activity/timed.h"

#include <cstdlib>

#include "render/texture.h"

RTimed::RTimed() : mHotspotTexture(TTexture::Get("gfx/cursorgauge_hotspot2", 0)) {
  mType = eTimed;
}

bool RTimed::OnTaskAnimate() {
  RActivity::OnTaskAnimate();
  ProcessElapsed();
  return true;
}

bool RTimed::OnMouseDown(const TPoint& point) {
  return PressTakenByPowerup(point) || Press();
}

bool RTimed::Press() {
  if (!IsClickable()) return true;
  if (!mStarted) {
    mStarted = true;
    return false;
  }
  if (!mStoppable) return false;
  CalculateScore();
  MarkToDelete();
  return true;
}

void RTimed::CalculateScore() {
  if (!mNeeded) {
    mScore->mBase = 0;
    return;
  }
  // With 1000 needed and a target of 3000, a stop at 3200 is 200 off and scores 80.
  const float off = float(std::abs(int(mProgress) - mTarget));
  mScore->mBase = (float(mNeeded) - off) / float(mNeeded) * 100;
}

bool RTimed::ProcessElapsed() {
  if (!mStarted || mFinished) return false;
  mProgress += mFrameTime;
  FinishWhenDone();
  ShowProgress();
  return true;
}
