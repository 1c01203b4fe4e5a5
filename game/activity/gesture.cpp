/*
 * Feeds the mouse input of a drag or circle activity to its gesture engine and turns what comes
 * back into progress. A press starts a measurement, each move may add pixels or steps to
 * mProgress, and the release ends the measurement. ChangeActivityType has to run first: the engine
 * starts in click mode, in which a move measures 0.
 */
#include "game/activity/gesture.h"

#include "game/activity/spritepos.h"
#include "platform/platform.h"
#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "task/clock.h"
#include "toolkit/fade/spritefade.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace {
constexpr float kQuarterTurn = 1.5707964f;
constexpr uint32_t kOverlayFadeTime = 500;
}  // namespace

RGesture::RGesture() : mEngine(std::make_unique<RGestureEngine>(this)), mOverlay(TSprite::Create(0)) {
  SetSpritePos(*mOverlay, kOverlayX, kOverlayY);
}

void RGesture::ChangeActivityType(EActivity type) {
  RActivity::ChangeActivityType(type);
  mEngine->mMode = type;
  const char* icon = nullptr;
  const char* overlay = nullptr;
  if (IsDrag(type)) {
    const bool sideways = type == eEastWest || type == eWestEast;
    icon = sideways ? "gfx/icon_leftright" : "gfx/icon_updown";
    overlay = "gfx/overlay_doublearrow";
    if (sideways) {
      // The fresh matrix keeps an earlier rotation from adding up, but it also drops the position
      // set in the constructor, so that is set again after the turn.
      mOverlay->mDrawSpec.mMatrix = TMat3();
      mOverlay->mDrawSpec.mMatrix.Rotate(kQuarterTurn);
      SetSpritePos(*mOverlay, kOverlayX, kOverlayY);
    }
  } else if (IsCircle(type)) {
    icon = "gfx/icon_circle";
    overlay = "gfx/overlay_circlearrow";
    if (type == eCircleRight) {
      mIconSprite->mDrawSpec.mFlags |= TDrawSpec::kMirrorHorizontal;
      mOverlay->mDrawSpec.mFlags |= TDrawSpec::kMirrorHorizontal;
    }
  }
  if (icon) mIconSprite->SetTexture(TTexture::Get(icon, 0));
  if (overlay) mOverlay->SetTexture(TTexture::Get(overlay, 0));
  mWrongWaySign.Follow(*mOverlay);
}

void RGesture::PostDraw() {
  RActivity::PostDraw();
  TBegin2d begin;
  mOverlay->Draw(TDrawSpec(TVec2(0, 0), 1, 1, 0), -1);
  if (mClock) mWrongWaySign.Draw(mClock->GetTime());
  begin.Done();
}

bool RGesture::OnMouseDown(const TPoint& point) {
  if (PressTakenByPowerup(point)) return true;
  if (!IsClickable()) return true;
  if (mFinished) return false;
  // Once a fade has lowered the alpha, further presses start no second one.
  if (mOverlay->mDrawSpec.mAlpha == 1.0f) {
    if (TModalWindow* modal = TPlatform::GetInstance()->GetWindowManager()->GetTopModalWindow())
      modal->AdoptTask(new RSpriteFade(mOverlay, kOverlayFadeTime, false));
  }
  return mEngine->OnMouseDown(point);
}

bool RGesture::OnMouseMove(const TPoint& point) {
  RActivity::OnMouseMove(point);
  if (!IsClickable()) return true;
  if (mFinished) return false;
  const unsigned added = mEngine->OnMouseMove(point);
  // This comes before the early return because a circle going the wrong way adds 0, and the sign
  // must still appear.
  if (mClock) mWrongWaySign.Update(mEngine->mWrongWay, mClock->GetTime());
  if (!added) return false;
  // For drags, pulling back counts too: going from 30 to 20 pixels adds 10.
  mProgress += added;
  FinishWhenDone();
  ShowProgress();
  return true;
}

bool RGesture::OnMouseUp(const TPoint& point) {
  RActivity::OnMouseUp(point);
  // Ahead of the checks below, so a release ends the warning even if the activity has finished.
  if (mClock) mWrongWaySign.Update(false, mClock->GetTime());
  if (!IsClickable()) return true;
  if (mFinished) return false;
  return mEngine->OnMouseUp(point);
}

bool RGesture::GetDragPosition(int& position) const {
  position = mEngine->mPosition;
  return true;
}

void RGesture::CalculateScore() {
  mScore->mBase = GetPercentProgress() * 100;
}
