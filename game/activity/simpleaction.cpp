/*
 * Prepares one step of an activity and changes its pictures and rules as it runs.
 * InitializeTexture picks the pictures by the step's type and places the icon over the gauge, so
 * the type, the progress window and the activity must be set before it. InitAnimationRules
 * converts the rules' ranges, and the two auto methods switch rules on and off behind a done flag.
 * The overlay's fades are handed to the modal window on top; the step keeps a bare pointer and a
 * weak reference that tells whether the task still lives.
 */
#include "game/activity/simpleaction.h"

#include <algorithm>

#include "game/activity/activity.h"
#include "game/activity/animrule.h"
#include "game/activity/cursor.h"
#include "game/activity/gesture.h"
#include "game/activity/spritepos.h"
#include "platform/platform.h"
#include "render/drawspec.h"
#include "render/texture.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "toolkit/fade/spritefade.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace {
constexpr float kQuarterTurn = 1.5707964f;
constexpr uint32_t kOverlayFadeTime = 500;

// The fade-in of a step's overlay, which tells the step when its task list has deleted it.
class ROverlayFadeIn : public RSimpleActionSpriteFade {
 public:
  using RSimpleActionSpriteFade::RSimpleActionSpriteFade;
  // Only the task holds this count, so it dies with the task and the step's weak reference expires
  // at that moment.
  std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

TModalWindow* TopModal() {
  return TPlatform::GetInstance()->GetWindowManager()->GetTopModalWindow();
}

unsigned WidthOf(const std::shared_ptr<TSprite>& sprite) {
  return sprite && sprite->GetTexture() ? sprite->GetTexture()->GetWidth() : 0;
}
}  // namespace

RSimpleAction::RSimpleAction()
    : mIcon(TAnimatedSprite::Create(0)),
      mHotspotTexture(TTexture::Get("gfx/cursorgauge_hotspot2", 0)),
      mOverlay(TSprite::Create(0)) {
  // Over the activity's picture, where a gesture's arrow stands, clear of the name and gauge below.
  SetSpritePos(*mOverlay, RGesture::kOverlayX, RGesture::kOverlayY);
}

RSimpleAction::~RSimpleAction() = default;

void RSimpleAction::InitializeTexture() {
  const char* icon = "gfx/icon_anim_click";
  const char* overlay = nullptr;
  unsigned iconFlags = 0, overlayFlags = 0;
  switch (mType) {
    case RActivityType::eNorthSouth:
    case RActivityType::eSouthNorth:
      icon = "gfx/icon_anim_updown";
      overlay = "gfx/overlay_doublearrow";
      if (mType == RActivityType::eSouthNorth) iconFlags = TDrawSpec::kMirrorVertical;
      break;
    case RActivityType::eEastWest:
    case RActivityType::eWestEast:
      icon = "gfx/icon_anim_leftright";
      overlay = "gfx/overlay_doublearrow";
      // The double arrow gets a quarter turn. SetSpritePos then writes the translation outright,
      // so the place does not depend on the turn.
      mOverlay->mDrawSpec.mMatrix.Rotate(kQuarterTurn);
      SetSpritePos(*mOverlay, 73, 67);
      if (mType == RActivityType::eWestEast) iconFlags = TDrawSpec::kMirrorHorizontal;
      break;
    case RActivityType::eCircleLeft:
    case RActivityType::eCircleRight:
      icon = "gfx/icon_anim_circle";
      overlay = "gfx/overlay_circlearrow";
      // The icon turns the way of the circle, as the arrow does.
      if (mType == RActivityType::eCircleRight) iconFlags = overlayFlags = TDrawSpec::kMirrorHorizontal;
      break;
    default:
      break;
  }
  const std::shared_ptr<TAnimatedTexture> iconTexture = TAnimatedTexture::Get(icon, str(), str());
  mIcon->SetTexture(iconTexture);
  mIcon->mDrawSpec.mFlags |= iconFlags;
  if (overlay) mOverlay->SetTexture(TTexture::Get(overlay, 0));
  mOverlay->mDrawSpec.mFlags |= overlayFlags;
  mIcon->SetAlpha(0.75f);

  // At the middle of the window, standing on the mark there, between the gauge and the name above it.
  const RCursor* gauge = mActivity ? mActivity->mCursor : nullptr;
  // Whole percents, with negatives taken as 0. A window from 20 to 45 has its middle at 20 + 25 /
  // 2 = 32, and on a bar 200 wide that puts the icon 64 pixels along.
  const int a = int(std::max(0.0f, mProgressA)), b = int(std::max(0.0f, mProgressB));
  const int middle = a + (b - a) / 2;
  const unsigned needle = gauge ? WidthOf(gauge->mCursor) : 0;
  const unsigned bar = gauge ? WidthOf(gauge->mBackground) : 0;
  const int height = gauge ? gauge->GetRect().Height() : 0;
  const int markHeight = mHotspotTexture ? int(mHotspotTexture->GetHeight()) : 0;
  const int iconHeight = iconTexture ? iconTexture->GetFrameRect(0).Height() : 0;
  SetSpritePos(*mIcon, float(int(needle) + RActivity::kGaugeX + int(float(bar) * float(middle) / 100)),
               float(RActivity::kGaugeY + height / 2 - markHeight / 2 - iconHeight / 2));
}

// Run it once per step: it overwrites a click rule's range, which comes in as percent of the
// step's window. With a window from 40 to 60, a rule from 50 to 100 becomes 50 to 60, and a second
// run would squeeze that again.
void RSimpleAction::InitAnimationRules() {
  const float span = float(int(mProgressB - mProgressA));
  for (RAnimRule* rule : mAnimRules) {
    if (mType == RActivityType::eClick) {
      rule->mProgressA = rule->mProgressA / 100 * span + mProgressA;
      rule->mProgressB = rule->mProgressB / 100 * span + mProgressA;
    }
    rule->mGestureType = mType;
  }
}

void RSimpleAction::DoAutoEnables() {
  if (mAutoEnablesDone) return;
  for (const str& file : mAutoEnable) {
    for (RAnimRule* rule : mAnimRules) {
      if (rule->mFile != file) continue;
      rule->Enable(true);
      rule->mSprite->SetVisible(true);
    }
  }
  mAutoEnablesDone = true;
}

void RSimpleAction::DoAutoFinish() {
  if (mAutoFinishDone) return;
  for (RAnimRule* rule : mAnimRules) {
    if (rule && std::find(mAutoFinish.begin(), mAutoFinish.end(), rule->mFile) != mAutoFinish.end())
      rule->Enable(false);
  }
  mAutoFinishDone = true;
}

float RSimpleAction::GetGesturePercent() const {
  // Converted to float before dividing, so 3 of 4 gives 75 and not 0; progress beyond the need
  // gives more than 100.
  return mNeeded ? float(mProgress) / float(mNeeded) * 100 : 0;
}

void RSimpleAction::FadeOverlayIn() {
  TModalWindow* modal = TopModal();
  if (!modal) return;
  auto* fade = new ROverlayFadeIn(mOverlay, kOverlayFadeTime, true);
  mOverlayFade = fade;
  // Taken before the window adopts the task, since from then on the task's life is the window's
  // affair.
  mOverlayFadeAlive = fade->mAlive;
  modal->AdoptTask(fade);
  mOverlay->mDrawSpec.mAlpha = 0;
}

void RSimpleAction::FadeOverlayOut() {
  if (!mOverlayFade) return;
  // A fade-in still running stops at its next tick, and its list deletes it.
  if (!mOverlayFadeAlive.expired()) mOverlayFade->Cancel();
  // Cleared so that a second call does nothing. The fade-out goes to the window on top now, which
  // need not be the one that got the fade-in.
  mOverlayFade = nullptr;
  if (TModalWindow* modal = TopModal()) modal->AdoptTask(new RSpriteFade(mOverlay, kOverlayFadeTime, false));
}
