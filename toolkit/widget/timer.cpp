/*
 * Each tick measures the time since the last one and moves the shown time by it. The clock is
 * taken once, in the constructor, from the modal window then on top; without one the time stands
 * still.
 */
#include "toolkit/widget/timer.h"

#include "task/clock.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

TWindow* RTimerDynamicCreate() {
  return new RTimer;
}

RTimer::RTimer() : TText(false) {
  TWindowManager* manager = TWindowManager::GetInstance();
  TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
  mClock = top ? top->GetClock() : nullptr;
}

void RTimer::Init(TWindowStyle& style) {
  TText::Init(style);
  mIsIncrementing = style.GetBool("isincrementing", mIsIncrementing);
  mTime = style.GetInt("starttime", mTime);
  mHide = style.GetBool("hide", mHide);
  SetText();
}

void RTimer::PostChildrenInit(TWindowStyle& style) {
  TText::PostChildrenInit(style);
  if (mHide) SetFlags(0);
  StartWindowAnimation(16, true, true, false);
}

bool RTimer::OnTaskAnimate() {
  if (!mRunning || !mClock) return true;
  const uint32_t now = mClock->GetTime();
  // 0 stands for no tick yet, so the first tick adds nothing.
  if (mTickTime == 0) mTickTime = now;
  mFrameTime = now - mTickTime;
  mTickTime = now;
  mRunningTime += mFrameTime;
  mTime += mIsIncrementing ? int32_t(mFrameTime) : -int32_t(mFrameTime);
  if (mTime < 0) mTime = 0;
  SetText();
  return true;
}

void RTimer::SetText() {
  const int minutes = mTime / 60000;
  // 65000 ms is 65 seconds, less 1 * 60, which shows as "1:05".
  const int seconds = mTime / 1000 - minutes * 60;
  SetText(str::getFormatted("%d:%.2d", minutes, seconds));
}
