/*
 * Draws a gauge as a needle image turned about a pivot. Init reads the style, SetPos turns a
 * position into an angle, and PostDraw builds the needle's matrix from that angle. The angle is
 * what is stored: GetPos works the position back out of it.
 */
#include "toolkit/gauge/dial.h"

#include <algorithm>
#include <cmath>

#include "core/mat.h"
#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "toolkit/util/util.h"
#include "window/windowstyle.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// Leaves an unset point far outside the window.
constexpr int kUnset = -1337;

}  // namespace

const float KDial::KDIAL_DEFAULT_MINROT = 0;
const float KDial::KDIAL_DEFAULT_MAXROT = kTwoPi;

TWindow* KDialDynamicCreate() {
  return new KDial;
}

void KDial::Init(TWindowStyle& style) {
  KGauge::Init(style);
  mCenterX = style.GetInt("center_x", kUnset);
  mCenterY = style.GetInt("center_y", kUnset);
  mRegX = style.GetInt("needle_regx", kUnset);
  mRegY = style.GetInt("needle_regy", kUnset);
  mMinRot = float(style.GetNumber("minrot", mMinRot));
  mMaxRot = float(style.GetNumber("maxrot", mMaxRot));
  const str needle = style.GetString("needle", "");
  mNeedleTexture = needle.empty() ? nullptr : TTexture::Get(needle, 0);
  if (mNeedleTexture) {
    // The style counts the pivot from the image's corner, but the matrix in PostDraw needs it from
    // the centre. For a needle 20 pixels wide, a pivot at 10 becomes 0.
    mRegX -= int(mNeedleTexture->GetWidth()) / 2;
    mRegY -= int(mNeedleTexture->GetHeight()) / 2;
  }
  // Must come after the end angles are read, because SetPos computes the angle from them.
  SetPos(float(style.GetNumber("startpos", 0)));
}

void KDial::SetPos(float position) {
  // With end angles 1 and 3, position 0.25 gives 1.5.
  mAngle = mMinRot + (mMaxRot - mMinRot) * std::clamp(position, 0.0f, 1.0f);
  RUtil::InvalidateScreen();
}

float KDial::GetPos() {
  return mMaxRot == mMinRot ? 0 : (mAngle - mMinRot) / (mMaxRot - mMinRot);
}

void KDial::SetAlpha(float alpha) {
  mAlpha = std::clamp(alpha, 0.0f, 1.0f);
}

void KDial::PostDraw() {
  KGauge::PostDraw();
  if (!mNeedleTexture) return;
  // fmod rather than repeated steps of 2π, which a large angle would never leave.
  float angle = std::fmod(mAngle, kTwoPi);
  // fmod keeps the sign of the angle, so -1 becomes about 5.28.
  if (angle < 0) angle += kTwoPi;
  TMat3 rotation;
  rotation.Rotate(angle);
  TDrawSpec spec(TVec2(), mAlpha, 1, 0);
  // The product applies from left to right: the pivot moves to the origin, the needle turns there,
  // then the pivot moves to the dial's centre.
  spec.mMatrix = RUtil::Translation(float(-mRegX), float(-mRegY)) * rotation *
                 RUtil::Translation(float(mCenterX), float(mCenterY));
  TBegin2d scope;
  mNeedleTexture->DrawSprite(spec);
  scope.Done();
}
