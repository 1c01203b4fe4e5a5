/*
 * Shows, hides and frames one picture of an activity from its progress and quality, and plays its
 * sound. Update drives it: in play, the picture is shown, Start runs once and ShouldPlaySound is
 * asked; out of play, the picture is hidden and replaced rules are switched back on. Rules affect
 * each other through Enable, so the order of the activity's list decides whether a change is seen
 * in the same tick or the next.
 */
#include "game/activity/animrule.h"

#include <algorithm>
#include <cmath>

#include "game/activity/animrulekinds.h"
#include "game/activity/rulesprite.h"
#include "platform/platform.h"
#include "sprite/animatedsprite.h"
#include "toolkit/sound/soundmanager.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

void RSoundRule::Play() {
  VSoundManager* manager = VSoundManager::GetInstance();
  // A held loop is not started again, so repeated calls do not stack copies of it.
  if (mFile.empty() || (mLoop && mInstance) || !manager) return;
  mInstance = manager->PlaySFX(mFile, mLoop);
}

void RSoundRule::Stop() {
  if (!mInstance) return;
  if (VSoundManager* manager = VSoundManager::GetInstance())
    manager->FadeSound(manager->GetSound(mInstance), false);
  // Let go even without a manager, since a held instance would block the next Play of a loop.
  mInstance.reset();
}

namespace {

std::shared_ptr<TAnimatedSprite> NewHiddenSprite() {
  std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
  sprite->SetVisible(false);
  TPlatform* platform = TPlatform::GetInstance();
  TModalWindow* modal = platform ? platform->GetWindowManager()->GetTopModalWindow() : nullptr;
  if (modal) sprite->SetClock(modal->GetClock());
  return sprite;
}

}  // namespace

RAnimRule::RAnimRule()
    : mSprite(NewHiddenSprite()), mPicture(std::make_unique<RAnimatedRuleSprite>(mSprite)) {}

RAnimRule::RAnimRule(std::unique_ptr<RRuleSprite> picture) : mPicture(std::move(picture)) {}

RAnimRule::~RAnimRule() = default;

bool RAnimRule::InProgress(float progress, float quality) const {
  return mProgressA <= progress && progress <= mProgressB && mQualityA <= quality && quality <= mQualityB;
}

void RAnimRule::Enable(bool on) {
  mEnabled = on;
  // Stays set when the rule is disabled later; RPlayFade relies on it to finish its fade.
  if (on) mEverEnabled = true;
}

bool RAnimRule::ReadElement(const str&, const TXmlNode&) {
  return false;
}

void RAnimRule::Update(float progress, float quality) {
  if (IsInPlay(progress, quality)) {
    if (!mPicture->IsVisible()) mPicture->SetVisible(true);
    if (!mStarted) Start();
    if (mSound && ShouldPlaySound(progress)) {
      mSound->Play();
      // Ticks that stay on this frame must not play the sound again.
      mLastSoundFrame = int(GetCurrentFrame());
    }
    return;
  }
  if (mPicture->IsVisible()) mPicture->SetVisible(false);
  for (auto& [rule, replaced] : mReplaces) {
    // Only rules that Start switched off come back on, and clearing the flag makes that happen
    // once rather than on every tick out of play.
    if (!replaced) continue;
    if (rule) rule->Enable(true);
    replaced = false;
  }
  if (mSound && mSound->mLoop && mSound->mInstance) mSound->Stop();
}

void RAnimRule::Start() {
  mStarted = true;
  // The cast picks the overload that takes a frame number; a float would be read as a fraction.
  SetCurrentFrame(unsigned(mFrame));
  for (RAnimRule* rule : mDisables) {
    if (rule) rule->Enable(false);
  }
  for (RAnimRule* rule : mEnables) {
    if (!rule) continue;
    rule->Enable(true);
    // A fading or alpha rule may have been left transparent, so enabling it also restores full
    // alpha.
    rule->mPicture->SetAlpha(1);
  }
  for (auto& [rule, replaced] : mReplaces) {
    if (rule) rule->Enable(false);
    replaced = true;
  }
}

bool RAnimRule::ShouldPlaySound(float progress) {
  if (!mSound) return false;
  const int frame = int(GetCurrentFrame());
  // Leaving the frame forgets it, so an animation that returns to it sounds again.
  if (frame != mLastSoundFrame) mLastSoundFrame = -1;
  const bool onFrame = frame == mSound->mFrame || (mSound->mFrame < 0 && mSound->mEvery < 0);
  // A distance below one frame gives no repeat.
  const int every = int(mSound->mEvery);
  // With mFrame 2 and mEvery 3 the sound falls on frames 2, 5, 8 and so on; without a frame the
  // count runs from 0.
  const bool onRepeat = mSound->mEvery > 0 && every > 0 && frame >= mSound->mFrame &&
                        (frame - std::max(0, mSound->mFrame)) % every == 0;
  return mEnabled && progress > 0 && frame != mLastSoundFrame && (onFrame || onRepeat);
}

unsigned RAnimRule::CalculateFrame(float fraction) const {
  return CalculateFrame(fraction, mEndFrame);
}

unsigned RAnimRule::CalculateFrame(float fraction, int endFrame) const {
  if (fraction <= 0) return 0;
  // The fraction 1 still falls inside the last frame; so does a window of no length.
  const double within = fraction < 1 ? fraction : 0.99;
  const int start = std::max(0, mStartFrame);
  const int count = std::max(1, endFrame - start + 1);
  // Start 2, end 5 and two repeats give 4 frames run twice: the fraction 0.625 is step 5, which
  // wraps to 1 and gives frame 3. An end before the start leaves a single frame, the start.
  const double step = std::max(0.0, std::floor(within * count * mRepeat));
  return unsigned(start) + unsigned(std::fmod(step, count));
}

void RAnimRule::SetCurrentFrame(float fraction) {
  mPicture->SetCurrentFrame(int(CalculateFrame(fraction)));
}

void RAnimRule::SetCurrentFrame(unsigned frame) {
  // A picture that reports no frames gives 0 here instead of wrapping below zero.
  const unsigned last = unsigned(std::max(1, mPicture->GetNumFrames()) - 1);
  mPicture->SetCurrentFrame(int(std::min(frame, last)));
}

unsigned RAnimRule::GetCurrentFrame() const {
  return unsigned(mPicture->GetCurrentFrame());
}

void RAnimRule::PutAtRest() {
  mPicture->SetX(float(mXOff));
  mPicture->SetY(float(mYOff));
}

std::unique_ptr<RAnimRule> RAnimRule::Create(const str& type) {
  if (type == "static") return std::make_unique<RAnimRule>();
  if (type == "mousestate") return std::make_unique<RMouseState>();
  if (type == "frameprogress") return std::make_unique<RFrameProgress>();
  if (type == "progressgesture") return std::make_unique<RProgressGesture>();
  if (type == "continuous") return std::make_unique<RContinuous>();
  if (type == "dropfade") return std::make_unique<RDropFade>();
  if (type == "playfade") return std::make_unique<RPlayFade>();
  if (type == "withsimple") return std::make_unique<RWithSimple>();
  if (type == "moveanim") return std::make_unique<RMoveAnim>();
  if (type == "alphaprogress") return std::make_unique<RAlphaProgress>();
  if (type == "setframeanim") return std::make_unique<RSetFrameAnim>();
  if (type == "progressother") return std::make_unique<RProgressOther>();
  return nullptr;
}
