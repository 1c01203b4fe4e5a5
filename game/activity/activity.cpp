/*
 * Runs one activity card: takes presses, drives the animation rules and hands finished work to the
 * bar. An accepted press makes the window a mouse listener until OnMouseUp, and each animation
 * tick feeds progress and quality to the rules as percentages. Finishing goes in stages:
 * MarkToDelete sets mFinished and flags the bar, StartFade puts a fade on the platform's task
 * list, and OnTaskAnimate turns a completed fade-out into mFadedOut and flags the bar again. mBar
 * may be null, so uses of it are guarded.
 */
#include "game/activity/activity.h"

#include "game/activity/animrule.h"
#include "game/activity/complex.h"
#include "game/activity/cursor.h"
#include "game/activity/fadeactivity.h"
#include "game/activity/recipe.h"
#include "game/activity/simpleaction.h"
#include "game/activity/spritepos.h"
#include "game/activity/thermometer.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "task/clock.h"
#include "toolkit/state/block.h"
#include "toolkit/state/state.h"
#include "widget/text.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

const str RActivity::ACTIVITY_ACTIONTEXT_FONT = "fonts/body_sans.mvec";
const TColor RActivity::ACTIVITY_ACTIONTEXT_FONTCOLOR(1, 1, 1, 0.95f);

namespace {
constexpr int kAnimationDelay = 16;
// The level from which the first click lets the thermometer drain.
constexpr unsigned kFirstDrainingLevel = 3;

// The arrow cursor again, after an armed power-up was spent.
void RestoreCursor() {
  TPlatform::GetInstance()->SetCursor(TTexture::GetSimple("cursor/cursor"), TPoint(1, 1), false);
}
}  // namespace

RActivity::RActivity()
    : mScore(std::make_unique<RActivityScore>()),
      mRootSprite(TSprite::Create(0)),
      mCursor(new RCursor),
      mIconSprite(TSprite::Create(0)) {
  SetSpritePos(*mIconSprite, 35, 110);
}

RActivity::~RActivity() {
  // A gauge that InitCursor never adopted has no parent; an adopted one leaves the window tree
  // before the delete, so that the tree keeps no pointer to it.
  if (mCursor->GetParent()) OrphanChild(mCursor);
  delete mCursor;
  for (RAnimRule* rule : mAnimRules) delete rule;
  // The fade was built with a pointer to this activity, so it must be off the task list before the
  // activity is gone.
  if (mFade && TPlatform::GetInstance()->OrphanTask(mFade)) delete mFade;
}

bool RActivity::OnNewParent() {
  RBounceWindow::OnNewParent();
  const TRect& rect = GetRect();
  // The halves are integer divisions: a 182 x 156 card puts the root sprite at (91, 78), and an
  // odd size rounds down.
  SetSpritePos(*mRootSprite, float(rect.Width() / 2), float(rect.Height() / 2));
  mActionText = new TText(false);
  // An action without a "name" has no label to look up.
  const str label = mNameLabel.empty() ? str() : GetString(mNameLabel);
  // Right of the activity's icon, up to where the next activity on the bar overlaps this one.
  mActionText->Create(label, kLabelWidth, 20, 10, ACTIVITY_ACTIONTEXT_FONT.c_str(), 15,
                      ACTIVITY_ACTIONTEXT_FONTCOLOR);
  mActionText->SetWindowPos(kLabelX, kLabelY);
  AdoptChild(mActionText, true);
  StartWindowAnimation(kAnimationDelay, true, true, false);
  return true;
}

void RActivity::Draw() {
  RBounceWindow::Draw();
  TBegin2d begin;
  const TDrawSpec spec(TVec2(0, 0), 1, 1, 0);
  mRootSprite->Draw(spec, -1);
  mIconSprite->Draw(spec, -1);
  begin.Done();
}

bool RActivity::OnTaskAnimate() {
  RBounceWindow::OnTaskAnimate();
  // Clearing mFade lets StartFade accept the next fade, such as the fade-out that follows a
  // fade-in. A completed fade-in changes nothing else.
  if (mFade && mFade->mDone) {
    if (!mFade->mFadeIn) {
      mFadedOut = true;
      if (mBar) mBar->mNeedsCheck = true;
    }
    if (TPlatform::GetInstance()->OrphanTask(mFade)) delete mFade;
    mFade = nullptr;
  }
  // Both values arrive as whole percents: 1 of 3 done reaches the rules as 33.
  UpdateAnimRules(float(GetProgress()), float(GetQuality()));
  return true;
}

bool RActivity::IsClickable() {
  return !mBar || mBar->CanClickActivity(this);
}

bool RActivity::OnMouseDown(const TPoint&) {
  if (!IsClickable()) return true;
  if (mBar && mBar->mTutorial) mBar->mTutorial->RegisterClick();
  // From level 3 on, an accepted press on an unfinished activity releases the thermometer; below
  // that level the press leaves mHeld as it was.
  if (!mFinished && RTolvash::gLevel && RTolvash::gLevel->mNumber >= kFirstDrainingLevel && mBar &&
      mBar->mThermometer)
    mBar->mThermometer->mHeld = false;
  // Returning before mMouseHeld is set keeps a finished activity from grabbing the mouse, and
  // OnMouseUp then ignores the release.
  if (mFinished) return true;
  mMouseHeld = true;
  TPlatform::GetInstance()->GetWindowManager()->AddMouseListener(this);
  UpdateAnimRules(false);
  return true;
}

bool RActivity::OnMouseUp(const TPoint&) {
  if (!mMouseHeld) return true;
  // The release ends the press even when the bar no longer lets the activity be clicked: a gesture
  // finished by its last move is fading out by now, and holding on to the mouse it would swallow every
  // press on the other activities until it is deleted.
  mMouseHeld = false;
  TPlatform::GetInstance()->GetWindowManager()->RemoveMouseListener(this);
  if (IsClickable()) UpdateAnimRules(true);
  return true;
}

bool RActivity::OnMouseMove(const TPoint&) {
  if (mBar && IsClickable()) mBar->SetFramePos(this);
  return true;
}

bool RActivity::PressTakenByPowerup(const TPoint& point) {
  // The qualified call runs the base handling even when an override of OnMouseDown calls this
  // method, which would otherwise recurse. Spices are tried first, so with both power-ups armed
  // one press spends only the spices.
  RActivity::OnMouseDown(point);
  return UseSpices() || UseCookmaster();
}

void RActivity::UpdateAnimRules(float progress, float quality) {
  for (RAnimRule* rule : mAnimRules) rule->Update(progress, quality);
}

void RActivity::UpdateAnimRules(bool up) {
  for (RAnimRule* rule : mAnimRules) up ? rule->MouseUp() : rule->MouseDown();
}

bool RActivity::HasRequirements() {
  return !mRequirements.empty();
}

// Two passes let a matching id anywhere in the list win over a matching file earlier in it. Among
// duplicates the first in the list wins.
RAnimRule* RActivity::GetAnimRule(const str& name) const {
  for (RAnimRule* rule : mAnimRules) {
    if (rule->mId == name) return rule;
  }
  for (RAnimRule* rule : mAnimRules) {
    if (rule->mFile == name) return rule;
  }
  return nullptr;
}

float RActivity::GetPercentProgress() const {
  return mNeeded ? float(mProgress) / float(mNeeded) : 0;
}

unsigned RActivity::GetProgress() {
  return unsigned(GetPercentProgress() * 100);
}

unsigned RActivity::GetQuality() {
  if (mScore->mScores.empty()) return 100;
  float sum = 0;
  unsigned count = 0;
  for (float score : mScore->mScores) sum += score;
  count = unsigned(mScore->mScores.size());
  // Each entry of mSimpleActions counts as a 100 beside the scores already made: scores 80 and 65
  // with one entry give 245 / 3, truncated to 81. The count cannot be 0, since an empty score list
  // has returned above.
  if (RComplex* complex = GetCast<RComplex>(this)) {
    const unsigned scheduled = unsigned(complex->mSimpleActions.size());
    sum += 100.0f * float(scheduled);
    count += scheduled;
    return (sum > 0 ? unsigned(sum) : 0) / count;
  }
  const float score = mScore->GetScore();
  // A negative float has no defined conversion to unsigned, hence the floor at 0.
  return score > 0 ? unsigned(score) : 0;
}

// Nothing is deleted here; the activity lives on with mFinished set and leaves the rest to the
// bar.
void RActivity::MarkToDelete() {
  mFinished = true;
  mFinishTime = mClock->GetTime();
  if (mBar && mBar->mTutorial) mBar->mTutorial->EndTutorial();
  if (mBar) mBar->mNeedsCheck = true;
}

void RActivity::StartFade(bool fadeIn) {
  if (mFade) return;
  mFade = new RFadeActivity(this, fadeIn);
  TPlatform::GetInstance()->AdoptTask(mFade);
}

bool RActivity::UseSpices() {
  RTolvash* level = RTolvash::gTolvash;
  if (!level || !level->mSpicesArmed) return false;
  // Disarmed first, so one arming serves one activity. Without a bar or recipe the spices are
  // still used up and the press still counts as taken.
  level->mSpicesArmed = false;
  RestoreCursor();
  if (mBar && mBar->mRecipe) {
    mBar->mRecipe->mBonus += 10.0f;
    mBar->mRecipe->mPerfectAllowed = false;
  }
  return true;
}

bool RActivity::UseCookmaster() {
  RTolvash* level = RTolvash::gTolvash;
  if (!level || !level->mCookMasterArmed) return false;
  level->mCookMasterArmed = false;
  RestoreCursor();
  if (TSettings* settings = TSettings::GetInstance()) {
    // Without a state or without this block the use goes unrecorded, and the power-up works all
    // the same.
    if (RBoolBlock* used =
            settings->GetState() ? settings->GetState()->GetBoolBlock("kx_a_usedcookmaster") : nullptr) {
      used->SetValue(true);
      used->Save();
    }
  }
  // This flags the bar through mNeedsCheck rather than asking it to score at once, which is why
  // the score can still be written below.
  MarkToDelete();
  mScore->mBase = 100.0f;
  // A complex activity scores its steps, not its base: spent before any step was scored, the power-up
  // finishes it as a perfect one rather than at the 0 of an empty mean.
  if (!mScore->mIncludeBase && mScore->mScores.empty()) mScore->mScores.push_back(100.0f);
  if (mBar && mBar->mRecipe) mBar->mRecipe->mPerfectAllowed = false;
  return true;
}

// Needs mType, mNeeded and the steps of a complex activity to be filled in already, since the
// marks are placed from them. A final dish gets no gauge.
void RActivity::InitCursor() {
  if (mType == eFinalDish) return;
  const bool timedGauge = mType == eTimed || mType == eComplex;
  mCursor->SetBackground(TTexture::Get(timedGauge ? "gfx/cursorgauge_timed" : "gfx/cursorgauge_tofull", 0));
  mCursor->SetCursor(TTexture::Get("gfx/cursorgauge_cursor", 0));
  if (mType == eTimed) {
    // The mark sits at the target's share of the work: a target of 30 with 40 needed gives 0.75.
    if (RTimed* timed = dynamic_cast<RTimed*>(this))
      mCursor->AddToBackground(timed->mHotspotTexture, mNeeded ? float(timed->mTarget) / float(mNeeded) : 0);
  } else if (mType == eComplex) {
    if (RComplex* complex = GetCast<RComplex>(this)) {
      // Each step's mark sits in the middle of its progress window: a step from 20 to 40 gives
      // 0.3.
      for (RSimpleAction* step : complex->mSimpleActions)
        mCursor->AddToBackground(step->mHotspotTexture,
                                 (step->mProgressA + (step->mProgressB - step->mProgressA) * 0.5f) / 100);
    }
  }
  mCursor->SetWindowPos(kGaugeX, kGaugeY);
  AdoptChild(mCursor, true);
}

void RActivity::ShowProgress() {
  mCursor->SetPos(GetPercentProgress());
}

// Callers raise mProgress first. Overshoot is cut back to mNeeded, and the score is written before
// MarkToDelete so that it is ready when the bar checks. With nothing needed, the first call
// finishes the activity.
void RActivity::FinishWhenDone() {
  if (mProgress < mNeeded) return;
  mProgress = mNeeded;
  CalculateScore();
  MarkToDelete();
}
