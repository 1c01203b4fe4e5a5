/*
 * Runs a schedule of timed steps, with at most one open in mCurrent. On each animation tick
 * OpenStep picks the step whose window holds the progress and drops those that ran out; press,
 * move and release then act on the open step, with the gesture engine measuring the movement.
 * ScoreCurrentAction reads mCurrent, and a scored step is then deleted, so no pointer to it may be
 * used afterwards. Overlays are shared and stay in mOverlays after their step is gone.
 */
#include "game/activity/complex.h"

#include <algorithm>
#include <cmath>

#include "game/activity/animrule.h"
#include "game/activity/simpleaction.h"
#include "render/drawspec.h"
#include "render/renderer.h"
#include "sprite/animatedsprite.h"
#include "task/clock.h"

RComplex::RComplex() : mEngine(std::make_unique<RGestureEngine>(this)) {
  mType = eComplex;
  mStoppable = false;
  mScore->mIncludeBase = false;
}

RComplex::~RComplex() {
  for (RSimpleAction* step : mSimpleActions) delete step;
}

void RComplex::PostDraw() {
  RTimed::PostDraw();
  TBegin2d begin;
  const TDrawSpec spec(TVec2(0, 0), 1, 1, 0);
  for (RSimpleAction* step : mSimpleActions) step->mIcon->Draw(spec, -1);
  for (const std::shared_ptr<TSprite>& overlay : mOverlays) overlay->Draw(spec, -1);
  if (mClock) mWrongWaySign.Draw(mClock->GetTime());
  begin.Done();
}

bool RComplex::OnTaskAnimate() {
  RActivity::OnTaskAnimate();
  if (!ProcessElapsed()) return true;
  OpenStep(GetProgress());
  if (RSimpleAction* step = mCurrent) {
    step->DoAutoEnables();
    // Click steps show no overlay. The list check starts the fade-in once instead of on every
    // tick, and the list's share keeps the overlay drawn after its step is deleted.
    if (!InSpriteList(step->mOverlay) && step->mType != eClick) {
      mOverlays.push_back(step->mOverlay);
      step->FadeOverlayIn();
    }
    // Starts the icon again whenever it ends, so it loops while the step is open.
    if (step->mIcon->IsDone(-1) || !step->mIcon->IsPlaying(-1)) step->mIcon->Play("DoAnim");
  }
  return true;
}

void RComplex::OpenStep(unsigned progress) {
  const float p = float(progress);
  RSimpleAction* open = nullptr;
  for (auto it = mSimpleActions.begin(); it != mSimpleActions.end();) {
    RSimpleAction* step = *it;
    // Not due yet: it stays scheduled, and the search goes on, so the list need not be sorted.
    if (!step || p < step->mProgressA) {
      ++it;
      continue;
    }
    if (p < step->mProgressB) {
      open = step;
      mType = step->mType;
      if (step->mProgress >= step->mNeeded) step->DoAutoFinish();
      break;
    }
    // Its window passed without a press that scored it.
    step->FadeOverlayOut();
    // ScoreCurrentAction works on mCurrent, so the passed step stands in there until it is scored,
    // and is cleared before it is freed.
    mCurrent = step;
    ScoreCurrentAction(0);
    EnableRules(step, false);
    mCurrent = nullptr;
    it = mSimpleActions.erase(it);
    delete step;
  }
  mCurrent = open;
}

bool RComplex::OnMouseDown(const TPoint& point) {
  if (PressTakenByPowerup(point)) return true;
  Press();
  if (!IsClickable()) return true;
  if (!mFinished) mEngine->OnMouseDown(point);
  RSimpleAction* step = mCurrent;
  if (!step) return true;
  step->mPressed = true;
  EnableRules(step, true);
  if (step->mType == eClick) {
    RemoveCurrentAction(100);
    return true;
  }
  mEngine->mMode = step->mType;
  mEngine->mPosition = 0;
  mEngine->mMaxGesture = step->GestureLimit();
  step->FadeOverlayOut();
  mWrongWaySign.Follow(*step->mOverlay);
  return true;
}

bool RComplex::OnMouseMove(const TPoint& point) {
  RActivity::OnMouseMove(point);
  if (!IsClickable()) return true;
  RSimpleAction* step = mCurrent;
  if (!step || step->mProgress >= step->mNeeded) return false;
  step->mProgress = std::min(step->mNeeded, step->mProgress + mEngine->OnMouseMove(point));
  if (mClock) mWrongWaySign.Update(mEngine->mWrongWay, mClock->GetTime());
  return true;
}

bool RComplex::OnMouseUp(const TPoint& point) {
  RActivity::OnMouseUp(point);
  if (mClock) mWrongWaySign.Update(false, mClock->GetTime());
  if (!IsClickable()) return true;
  mEngine->OnMouseUp(point);
  // A release scores the step only if a press came while it was open; a press held over from an
  // earlier step leaves it scheduled.
  if (mCurrent && mCurrent->mPressed) {
    EnableRules(mCurrent, false);
    RemoveCurrentAction(mCurrent->GetGesturePercent());
  }
  return true;
}

void RComplex::UpdateAnimRules(float progress, float quality) {
  // With no step open, gesture rules are updated as if their gesture were complete.
  const float gesture = mCurrent ? mCurrent->GetGesturePercent() : 100;
  for (RAnimRule* rule : mAnimRules) rule->Update(rule->mGestureType == eClick ? progress : gesture, quality);
}

bool RComplex::GetDragPosition(int& position) const {
  position = mEngine->mPosition;
  return true;
}

bool RComplex::GetOpenStepFraction(float& fraction) const {
  if (!mCurrent) return false;
  fraction = mCurrent->GetGesturePercent() / 100;
  return true;
}

void RComplex::CalculateScore() {
  mScore->mBase = GetPercentProgress() * 100;
}

void RComplex::ScoreCurrentAction(float gesturePercent) {
  const RSimpleAction* step = mCurrent;
  if (!step) return;
  const float half = (step->mProgressB - step->mProgressA) * 0.5f;
  float score = 0;
  // A step with an empty window has no middle to time against: it scores 0.
  if (half > 0) {
    const float middle = step->mProgressA + half;
    const float distance = float(std::abs(int(float(GetProgress()) - middle)));
    // Timing is full within 11% of the half window around the middle. For a window of 1000 to 2000
    // and a progress of 1400, distance is 100, slack 45 and timing 91, which with a full gesture
    // scores 95.5. Exactly on the edge the allowance is dropped, so timing is 0 and not 11.
    const float slack = distance == half ? distance : std::max(0.0f, distance - 0.11f * half);
    const float timing = (half - slack) / half * 100;
    score = (timing + gesturePercent) * 0.5f;
  }
  mScore->mScores.push_back(score);
}

void RComplex::RemoveCurrentAction(float gesturePercent) {
  if (!mCurrent) return;
  ScoreCurrentAction(gesturePercent);
  mSimpleActions.remove(mCurrent);
  delete mCurrent;
  mCurrent = nullptr;
}

bool RComplex::InSpriteList(const std::shared_ptr<TSprite>& sprite) const {
  return std::find(mOverlays.begin(), mOverlays.end(), sprite) != mOverlays.end();
}

void RComplex::EnableRules(RSimpleAction* step, bool on) {
  for (RAnimRule* rule : step->mAnimRules) rule->Enable(on);
}
