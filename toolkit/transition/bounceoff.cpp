/*
 * Retargets a bouncing window and times the transition by that window's own bounce length. The
 * constructor finds the window and picks its new target from where it started; after that, Draw
 * only watches the time.
 */
#include "toolkit/transition/bounceoff.h"

#include <cstdlib>

#include "toolkit/window/bouncewindow.h"
#include "window/windowmanager.h"

RBounceOff::RBounceOff(int type, const str& luaString, EBounceOff mode) : ROverlay(type, luaString) {
  TWindowManager* manager = TWindowManager::GetInstance();
  mModal = manager ? manager->GetTopModalWindow() : nullptr;
  // Stays 0 on the early returns below, so the first Draw ends the transition.
  mDuration = 0;
  if (!mModal) return;
  RBounceSearch search;
  mModal->ForEachChild(&search, true);
  mBounceWindow = search.GetFound();
  if (!mBounceWindow) return;
  mDuration = mBounceWindow->mBounceLength;
  mBounceWindow->SetTargetPos(TargetOf(mode, mBounceWindow->mStartPos, mBounceWindow->mTargetPos));
}

void RBounceOff::Draw() {
  ROverlay::Draw();
  // Compared as 64 bits, so a running time above the int32 range still counts as past the end.
  if (int64_t(mRunningTime) >= mDuration) mDone = true;
}

RBounceOff::ESide RBounceOff::SideOf(const TPoint& start) {
  // Wide enough that the smallest coordinate has a magnitude.
  const int64_t x = start.x, y = start.y;
  ESide side = kFromAbove;
  if (y < std::llabs(x) && x < 0) side = kFromLeft;
  if (y > std::llabs(x)) side = kFromBelow;
  if (x < std::llabs(y) && y < 0) side = kFromAbove;
  if (x > std::llabs(y)) side = kFromRight;
  return side;
}

TPoint RBounceOff::TargetOf(EBounceOff mode, const TPoint& start, const TPoint& target) {
  // A start of (-800, 0) is sideways: kOpposite gives (800, 0), and with a target of (0, 0) kSideA
  // gives (0, -800).
  const bool sideways = SideOf(start) == kFromRight || SideOf(start) == kFromLeft;
  switch (mode) {
    case kBack:
      return start;
    case kOpposite:
      return sideways ? TPoint(-start.x, start.y) : TPoint(start.x, -start.y);
    case kSideA:
      return sideways ? TPoint(target.x, start.x) : TPoint(-start.y, target.y);
    case kSideB:
      return sideways ? TPoint(target.x, -start.x) : TPoint(start.y, target.y);
  }
  return start;
}

bool RBounceSearch::Process(TWindow* window) {
  // Each call overwrites the result, so the first hit must end the walk, which the false return
  // asks for.
  mFound = TWindow::GetCast<RBounceWindow>(window);
  return mFound == nullptr;
}
