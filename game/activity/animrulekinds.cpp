/*
 * Gives each kind of rule its own reaction to progress on top of the base class's showing, hiding
 * and starting. The Update methods run the base version before their own work, because it may just
 * have changed visibility; only RPlayFade starts its animation ahead of it. Some kinds act on
 * their own picture, others on the rules in mFor or on mMoved. Drag and open step are asked of the
 * activity through RAnimRuleHost, and the fading kinds count time on mFadeClock.
 */
#include "game/activity/animrulekinds.h"

#include <algorithm>
#include <cmath>

#include "core/debug.h"
#include "game/activity/animrulehost.h"
#include "game/activity/rulesprite.h"
#include "xml/xmlnode.h"

namespace {

// A sprite at rest at (x, y) moved along the drag of an activity of that kind: against the screen's y
// axis for an upward drag, with it for a downward one, and so on; nothing for other kinds.
void PlaceAlongDrag(RRuleSprite& sprite, int x, int y, RActivityType::EActivity kind, int offset) {
  // Only the dragged axis is written; the other keeps its place. A rest y of 40 and an offset of
  // 15 give 25 for an upward drag.
  switch (kind) {
    case RActivityType::eNorthSouth:
      sprite.SetY(float(y - offset));
      break;
    case RActivityType::eSouthNorth:
      sprite.SetY(float(y + offset));
      break;
    case RActivityType::eEastWest:
      sprite.SetX(float(x + offset));
      break;
    case RActivityType::eWestEast:
      sprite.SetX(float(x - offset));
      break;
    default:
      break;
  }
}

const char* const kDoAnim = "DoAnim";

}  // namespace

void RFrameProgress::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  if (!GetPicture().IsVisible() || !mEnabled) return;
  const float fraction = WindowFraction(progress);
  if (CalculateFrame(fraction) != GetCurrentFrame()) SetCurrentFrame(fraction);
}

void RProgressGesture::Update(float progress, float quality) {
  RFrameProgress::Update(progress, quality);
  int position = 0;
  // Runs while the picture is hidden too, so it is already in its dragged place when it next
  // shows.
  if (mActivity && mActivity->GetDragPosition(position))
    PlaceAlongDrag(GetPicture(), mXOff, mYOff, mActivity->GetActivityKind(), position);
}

void RProgressOther::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  if (!IsInPlay(progress, quality)) return;
  const float fraction = WindowFraction(progress);
  for (RAnimRule* rule : mFor) {
    if (!rule || !rule->mEnabled || !rule->GetPicture().IsVisible()) continue;
    // Without an end frame each target runs to its own last frame, so pictures of different
    // lengths finish together.
    const int end = mEndFrame < 0 ? rule->GetPicture().GetNumFrames() - 1 : mEndFrame;
    const unsigned frame = CalculateFrame(fraction, end);
    if (frame != rule->GetCurrentFrame()) rule->SetCurrentFrame(frame);
  }
}

void RSetFrameAnim::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  if (mDone || !IsInPlay(progress, quality)) return;
  for (RAnimRule* rule : mFor) {
    if (!rule) continue;
    if (mFrame == -2) {
      rule->GetPicture().Play(kDoAnim);
    } else {
      // Stepping past the end stays on the last frame, because this overload clamps.
      rule->SetCurrentFrame(mFrame == -1 ? rule->GetCurrentFrame() + 1 : unsigned(mFrame));
    }
  }
  mDone = true;
}

void RWithSimple::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  if (!mEnabled) return;
  float fraction = 0;
  const bool open = mActivity && mActivity->GetOpenStepFraction(fraction);
  const float percent = std::min(100.0f, fraction * 100);
  // The window is tested against the open step here, overriding what the base decided from overall
  // progress: 3 of 4 in the step is 75 percent. The frame below follows the whole step, not the
  // window.
  const bool visible = open && mProgressA <= percent && percent <= mProgressB;
  GetPicture().SetVisible(visible);
  if (visible && CalculateFrame(fraction) != GetCurrentFrame()) SetCurrentFrame(fraction);
}

void RContinuous::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  RRuleSprite& sprite = GetPicture();
  if (!sprite.IsVisible() || !mEnabled || !sprite.HasFrames()) return;
  // Starting again whenever the animation has ended is what makes it continuous.
  if (sprite.IsDone() || !sprite.IsPlaying()) sprite.Play(kDoAnim);
}

void RMouseState::IncrementFrame() {
  // Press and release each advance one frame, so a full click moves two; with three frames, 2 is
  // followed by 0.
  if (++mCounter >= unsigned(GetPicture().GetNumFrames())) mCounter = 0;
  GetPicture().SetCurrentFrame(int(mCounter));
}

void RMouseState::MouseDown() {
  IncrementFrame();
  if (mSound) mSound->Play();
}

void RMouseState::MouseUp() {
  IncrementFrame();
}

void RMoveAnim::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  if (!mMoved || !mActivity) return;
  const bool done = mActivity->IsWorkDone();
  int offset = 0;
  if (!done && IsInPlay(progress, quality) && mActivity->GetDragPosition(offset)) {
    // A negative length counts as beyond any limit.
    if (mMaxOffset >= 0 && unsigned(offset) > unsigned(mMaxOffset)) offset = mMaxOffset;
    PlaceAlongDrag(mMoved->GetPicture(), mMoved->mXOff, mMoved->mYOff, mActivity->GetActivityKind(), offset);
  }
  // Put back once only, even when this rule is out of play; later ticks leave the picture where it
  // is.
  if (done && !mReset) {
    mReset = true;
    mMoved->PutAtRest();
  }
}

void RMoveAnim::Enable(bool on) {
  // Otherwise a rule switched off in mid-drag would leave the picture displaced.
  if (!on && mMoved) mMoved->PutAtRest();
  RAnimRule::Enable(on);
}

bool RMoveAnim::ReadElement(const str& name, const TXmlNode& element) {
  if (name == "maxoffset") {
    mMaxOffset = std::max(0, element.GetContent().to_int());
    return true;
  }
  if (name != "moves") return false;
  // The lookup happens while reading, so mActivity must be set and the moved rule already in its
  // list. An unknown name is logged, yet the element still counts as known.
  RAnimRule* moved = mActivity ? mActivity->GetAnimRule(element.GetContent()) : nullptr;
  if (moved)
    mMoved = moved;
  else
    WriteDbg("Animation rule \"%s\": no rule \"%s\" to move.", mId.c_str(), element.GetContent().c_str());
  return true;
}

void RAlphaProgress::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  if (!IsInPlay(progress, quality)) return;
  // Alpha follows overall progress, not the place in the window: a window from 50 to 100 begins at
  // half alpha.
  const float alpha = progress / 100;
  GetPicture().SetAlpha(alpha);
  for (RAnimRule* rule : mFor) {
    if (!rule) continue;
    rule->GetPicture().SetAlpha(alpha);
    // Raised after the base Update has asked about the sound, so it is heard on the next tick in
    // play.
    if (mSound && progress - mLastSoundProgress >= mSound->mEvery) mSoundDue = true;
  }
}

// With "every" at 25, a play at progress 60 is booked at 50, so the next is due at 75 and not 85:
// late ticks do not shift the rhythm.
bool RAlphaProgress::ShouldPlaySound(float progress) {
  const bool due = mSoundDue;
  if (mSoundDue && mSound) {
    // The sound is due again "every" percent past the last multiple of "every" it played at.
    mLastSoundProgress = mSound->mEvery * std::floor(progress / mSound->mEvery);
    mSoundDue = false;
  }
  return mEnabled && mSound && progress > 0 && due;
}

void RDropFade::Enable(bool on) {
  RAnimRule::Enable(on);
  if (!on) {
    // Time counts only while the rule is enabled.
    mFadeClock->Pause();
    return;
  }
  mFadeClock->Start();
  if (mFrame > 0) GetPicture().SetCurrentFrame(std::clamp(mFrame - 1, 0, GetPicture().GetNumFrames()));
}

void RDropFade::Update(float progress, float quality) {
  RAnimRule::Update(progress, quality);
  if (!GetPicture().IsVisible()) return;
  const uint32_t time = mFadeClock->GetTime();
  // Tested before the fade, since a time past the end would pass that test too. Halfway through
  // kFadeTime the alpha is 0.5.
  if (time > kShowTime + kFadeTime - 1) {
    Enable(false);  // hidden at the next update
  } else if (time > kShowTime) {
    GetPicture().SetAlpha(1 - float(time - kShowTime) / kFadeTime);
  }
}

void RPlayFade::Update(float progress, float quality) {
  RRuleSprite& sprite = GetPicture();
  // Must come before the base Update, which sets mStarted on the first tick in play.
  if (mEnabled && !mStarted) sprite.Play(kDoAnim);
  RAnimRule::Update(progress, quality);
  if (!mEverEnabled || mNoFade) return;
  // Once started, the animation plays out and fades whether or not the rule is still in its windows.
  if (!sprite.IsDone() && sprite.IsPlaying()) {
    if (!sprite.IsVisible()) sprite.SetVisible(true);
    return;
  }
  // Reached only once the animation has stopped, so the fade is timed from there.
  mFadeClock->Start();
  const uint32_t time = mFadeClock->GetTime();
  if (time < kFadeTime) {
    sprite.SetAlpha(1 - float(time) / kFadeTime);
    sprite.SetVisible(true);
  } else {
    sprite.SetVisible(false);
    // mEverEnabled stays set, so later ticks come back here and keep the picture hidden unless the
    // animation plays again.
    Enable(false);
  }
}

bool RPlayFade::ReadElement(const str& name, const TXmlNode& element) {
  if (name != "nofade") return false;
  // The element's presence is enough; its content is not read.
  mNoFade = true;
  return true;
}
