/*
 * Moves a window towards a target by sampling a damped curve on each tick. SetTargetPos records
 * the start and target and resets the progress; OnTaskAnimate turns clock time into progress, and
 * BounceFunctionValue turns that into the share of the way still left. OnSetTarget and
 * OnReachedTarget bracket a move for derived windows.
 */
#include "toolkit/window/bouncewindow.h"

#include <cctype>
#include <cmath>
#include <string>

#include "window/windowstyle.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr uint32_t kAnimationInterval = 16;

// The coordinate a fraction f of the way back from the target towards the start.
int32_t Between(int32_t start, int32_t target, float f) {
  // With start 100, target 300 and f 0.25, 50 of the 200 units are left, so the result is 250. The
  // difference is taken in 64 bits because two far-apart 32-bit coordinates could overflow.
  return int32_t(target - int64_t(float(int64_t(target) - start) * f));
}

}  // namespace

TWindow* RBounceWindowDynamicCreate() {
  return new RBounceWindow;
}

void RBounceWindow::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  mStartPos = TPoint(GetRect().left, GetRect().top);
  mTargetPos = TPoint(style.GetInt("targetposx", mStartPos.x), style.GetInt("targetposy", mStartPos.y));
  mBounceLength = style.GetInt("bouncelen", mBounceLength);
  mFuncMin = float(style.GetNumber("funcmin", mFuncMin));
  mFuncMax = float(style.GetNumber("funcmax", mFuncMax));
  mBounceFunction = StringToFunction(style.GetString("bouncefunc", "sincx"));
  // The target is stored already, so SetTargetPos returns early and OnSetTarget does not run for
  // this first move. The move still happens because mProgress and mBounceStart are 0.
  Initialize(mTargetPos);
}

void RBounceWindow::SetTargetPos(const TPoint& target) {
  GetWindowAnim();
  if (target == mTargetPos) return;
  if (mMoving) OnReachedTarget();
  OnSetTarget();
  mStartPos = TPoint(GetRect().left, GetRect().top);
  mTargetPos = target;
  mBounceStart = 0;
  mProgress = 0;
}

void RBounceWindow::Initialize(const TPoint& target) {
  SetTargetPos(target);
  StartWindowAnimation(kAnimationInterval, true, true, false);
}

void RBounceWindow::OnSetTarget() {
  mMoving = true;
}

void RBounceWindow::OnReachedTarget() {
  mMoving = false;
}

float RBounceWindow::BounceFunctionValue() const {
  // The default range gives x from 0 to minus pi; the sign does not matter, as sin(x) / x is even.
  // At half progress the value is about 0.64.
  float x = (mFuncMin - mFuncMax) * mProgress;
  if (mBounceFunction == kSincPiX) x *= kPi;
  // A curve of no range stays at its value at 0 until the move ends.
  if (x == 0) return 1;
  return float(std::sin(double(x)) / double(x));
}

int RBounceWindow::StringToFunction(const str& name) {
  std::string lower = name.c_str();
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower == "sincpix" ? kSincPiX : kSincX;
}

bool RBounceWindow::OnTaskAnimate() {
  RWindow::OnTaskAnimate();
  // A window that was never given a target has nowhere to go.
  if (mProgress >= 1 || mTargetPos == BOUNCEWINDOW_INVALID_POS) return true;
  if (mBounceStart == 0 && mTickTime != 0) mBounceStart = mTickTime;
  // A move of 500 ms that started at tick 1000 stands at 0.25 at tick 1125.
  mProgress = float(mTickTime - mBounceStart) / float(mBounceLength);

  if (mProgress > 0 && mProgress < 1) {
    const float f = BounceFunctionValue();
    SetWindowPos(Between(mStartPos.x, mTargetPos.x, f), Between(mStartPos.y, mTargetPos.y, f));
    return true;
  }
  // The end uses the stored target, not the curve, so no rounding is left over.
  const TPoint& at = mProgress == 0 ? mStartPos : mTargetPos;
  SetWindowPos(at.x, at.y);
  if (mProgress >= 1) OnReachedTarget();
  return true;
}
