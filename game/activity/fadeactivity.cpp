/*
 * Drives one alpha value over time and writes it to the parts of an activity: rule sprites, icon,
 * label, gauge and, for gestures, overlays and step icons. Each Animate call works out the alpha
 * from the time since the first call, applies it through FadeChildren and asks for a redraw, until
 * mDone is set. The activity is held by plain pointer, so it must outlive the running fade.
 */
#include "game/activity/fadeactivity.h"

#include <algorithm>

#include "game/activity/activity.h"
#include "game/activity/animrule.h"
#include "game/activity/complex.h"
#include "game/activity/cursor.h"
#include "game/activity/gesture.h"
#include "game/activity/simpleaction.h"
#include "game/activity/spritepos.h"
#include "platform/platform.h"
#include "sprite/animatedsprite.h"
#include "widget/text.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace {
TClock* TopModalClock() {
  TModalWindow* modal = TPlatform::GetInstance()->GetWindowManager()->GetTopModalWindow();
  return modal ? modal->GetClock() : nullptr;
}

// Every sprite takes the alpha, except when fading out one that is already invisible.
void FadeSprite(TSprite& sprite, float alpha, bool fadeIn) {
  // A complex activity keeps overlays that have already faded out; without this test they would
  // flash up again at the start of the fade.
  if (fadeIn || sprite.mDrawSpec.mAlpha != 0) sprite.mDrawSpec.mAlpha = alpha;
}
}  // namespace

RFadeActivity::RFadeActivity(RActivity* activity, bool fadeIn)
    : TAnimTask(TopModalClock()), mActivity(activity), mFadeIn(fadeIn) {
  // Hides the parts at once, so they are not seen at full alpha before the first Animate.
  if (fadeIn) FadeChildren(0);
  SetDelay(16, true, true, false);
}

bool RFadeActivity::Animate() {
  if (mDone) return true;
  const uint32_t now = Now();
  if (mStartTime == 0) mStartTime = now;
  // After 125 ms f is 0.25, so the alpha is 0.25 fading in and 0.75 fading out. The cap makes the
  // last value exactly 1 or 0, which the test for mDone relies on.
  const float f = std::min(1.0f, float(ElapsedSince(now, mStartTime)) / float(kDuration));
  const float alpha = mFadeIn ? f : 1 - f;
  FadeChildren(alpha);
  TPlatform::GetInstance()->GetWindowManager()->InvalidateScreen();
  mDone = mFadeIn ? alpha >= 1 : alpha <= 0;
  return true;
}

void RFadeActivity::FadeChildren(float alpha) {
  RActivity& activity = *mActivity;
  for (RAnimRule* rule : activity.mAnimRules) {
    if (rule->mSprite && rule->mSprite->mVisible && rule->mSprite->GetAnimatedTexture())
      rule->mSprite->SetAlpha(alpha);
  }
  activity.mIconSprite->mDrawSpec.mAlpha = alpha;
  if (activity.mActionText) activity.mActionText->SetAlpha(alpha);
  activity.mCursor->mBackground->mDrawSpec.mAlpha = alpha;
  activity.mCursor->mCursor->mDrawSpec.mAlpha = alpha;
  if (!RActivityType::IsGesture(activity.mType)) return;
  if (RGesture* gesture = GetCast<RGesture>(&activity)) FadeSprite(*gesture->mOverlay, alpha, mFadeIn);
  RComplex* complex = GetCast<RComplex>(&activity);
  // Nothing to do when fading in: each step of a complex activity fades its own overlay in as it
  // opens.
  if (!complex || mFadeIn) return;
  for (const std::shared_ptr<TSprite>& overlay : complex->mOverlays) FadeSprite(*overlay, alpha, false);
  for (RSimpleAction* step : complex->mSimpleActions) FadeSprite(*step->mIcon, alpha, false);
}
