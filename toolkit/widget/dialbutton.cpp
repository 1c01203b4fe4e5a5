/*
 * Turns a sprite drawn over a button while the mouse is on it. The mouse handlers only switch
 * mHovered and the listener registration; the animation tick does the turning, scaled by the time
 * that has passed. mAngle records how far the dial has turned and the sprite's matrix holds the
 * turn that is drawn, so both must change by the same step.
 */
#include "toolkit/widget/dialbutton.h"

#include <algorithm>
#include <cmath>

#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "toolkit/util/util.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

TWindow* RDialButtonDynamicCreate() {
  return new RDialButton;
}

RDialButton::RDialButton() : mDial(TSprite::Create(0)), mSweepAngle(kPi) {
  mClock.Start();
}

RDialButton::~RDialButton() = default;

void RDialButton::PostChildrenInit(TWindowStyle& style) {
  TButton::PostChildrenInit(style);
  // A negative length becomes 0, which also keeps the division below away from zero.
  mSweepLength = uint32_t(std::max(style.GetInt("sweeplength", int(mSweepLength)), 0));
  mSweepAngle = float(style.GetNumber("sweepradians", mSweepAngle));
  // The defaults give 16 / 1000 * 3.14, about 0.05 radians per 16 ms.
  mSpeed = mSweepLength == 0 ? 0 : 16.0f / float(mSweepLength) * mSweepAngle;
  const str dial = style.GetString("dial", "");
  if (!dial.empty()) mDial->SetTexture(TTexture::Get(dial, 0));
  TMat3& matrix = mDial->mDrawSpec.mMatrix;
  matrix.Scale(float(style.GetNumber("scale", 1.0)));
  matrix(2, 0) = float(style.GetNumber("dialx", GetWindowWidth() / 2.0));
  matrix(2, 1) = float(style.GetNumber("dialy", GetWindowHeight() / 2.0));
  StartWindowAnimation(16, true, true, false);
}

bool RDialButton::OnTaskAnimate() {
  const uint32_t now = mClock.GetTime();
  // 0 stands for no tick yet, so the first tick passes no time.
  if (mLastTick == 0) mLastTick = now;
  mElapsed = now - mLastTick;
  mLastTick = now;
  // Toward the sweep angle while hovered, toward 0 otherwise; a sweep of no length turns at once.
  const float target = mHovered ? mSweepAngle : 0;
  const float remaining = target - mAngle;
  if ((mHovered && remaining > 0) || (!mHovered && remaining < 0)) {
    // 0.0625 is 1/16: a tick of 32 ms moves the dial by twice mSpeed.
    const float stride = mSweepLength == 0 ? std::abs(remaining) : float(mElapsed) * 0.0625f * mSpeed;
    // Limited to what remains, so a late tick cannot carry the dial past its target.
    const float step = mHovered ? std::min(stride, remaining) : std::max(-stride, remaining);
    mAngle += step;
    mDial->mDrawSpec.mMatrix.Rotate(step);
    RUtil::InvalidateScreen();
  }
  return true;
}

bool RDialButton::OnMouseMove(const TPoint& point) {
  TButton::OnMouseMove(point);
  if (!mHovered) {
    mHovered = true;
    // The mHovered test means one registration per hover, matched by one removal in OnMouseLeave.
    TWindowManager::GetInstance()->AddMouseListener(this);
  }
  return true;
}

bool RDialButton::OnMouseLeave() {
  TButton::OnMouseLeave();
  if (mHovered) {
    mHovered = false;
    TWindowManager::GetInstance()->RemoveMouseListener(this);
  }
  return true;
}

void RDialButton::PostDraw() {
  TButton::PostDraw();
  TBegin2d scope;
  mDial->Draw(TDrawSpec(TVec2(), 1, 1, 0), -1);
  scope.Done();
}
