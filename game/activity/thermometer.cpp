/*
 * Runs the bar with two values: mTarget, which GetPos returns and SetPos changes, and the base
 * bar's position, which is drawn and follows the target in OnTaskAnimate.
 */
#include "game/activity/thermometer.h"

#include <algorithm>

#include "game/activity/spritepos.h"
#include "platform/platform.h"
#include "task/clock.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

TWindow* RThermometerDynamicCreate() {
  return new RThermometer;
}

RThermometer::RThermometer() {
  TModalWindow* modal = TPlatform::GetInstance()->GetWindowManager()->GetTopModalWindow();
  mClock = modal ? modal->GetClock() : nullptr;
}

void RThermometer::Init(TWindowStyle& style) {
  KBar::Init(style);
  StartWindowAnimation(16, true, true, false);
}

void RThermometer::SetPos(float pos) {
  if (mHeld) return;
  pos = std::min(1.0f, std::max(0.0f, pos));
  if (pos == mTarget) return;
  mTarget = pos;
  // From the drawn value, so a new target in mid-ease causes no jump.
  mStart = KBar::GetPos();
  mMoveStart = mClock ? mClock->GetTime() : 0;
}

bool RThermometer::OnTaskAnimate() {
  const uint32_t now = mClock ? mClock->GetTime() : 0;
  // At most one step per tick; a late tick is caught up over the next ones. Steps are counted
  // while held too, so held time is not drained afterwards.
  if (now > kDrainStep * mDrainSteps + kDrainStep) {
    mDrainSteps += 1;
    SetPos(mTarget - kDrainAmount);
  }
  if (KBar::GetPos() != mTarget) {
    const uint32_t eased = std::min(kEaseTime, ElapsedSince(now, mMoveStart));
    // The bar's own position is the one drawn; setting it places the quad and asks for a redraw.
    KBar::SetPos(mStart + (mTarget - mStart) * float(eased) / float(kEaseTime));
  }
  return true;
}
