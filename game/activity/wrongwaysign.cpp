/*
 * Fades a copy of the direction arrow in and out. No alpha is stepped from frame to frame: Update
 * stores the time and alpha of the last change, and GetAlpha computes the rest from those and the
 * time passed in.
 */
#include "game/activity/wrongwaysign.h"

#include <algorithm>
#include <cmath>

#include "core/color.h"
#include "render/drawspec.h"
#include "sprite/sprite.h"
#include "window/windowmanager.h"

namespace {
// The alert red of the game's palette.
const TColor kAlert(215 / 255.0f, 38 / 255.0f, 61 / 255.0f, 1);
constexpr float kTwoPi = 6.2831853f;
}  // namespace

RWrongWaySign::RWrongWaySign() : mSprite(TSprite::Create(0)) {
  mSprite->mDrawSpec.mColor = kAlert;
  mSprite->mDrawSpec.mAlpha = 0;
}

void RWrongWaySign::Follow(const TSprite& arrow) {
  mSprite->SetTexture(arrow.GetTexture());
  mSprite->mDrawSpec.mMatrix = arrow.mDrawSpec.mMatrix;
  mSprite->mDrawSpec.mFlags = arrow.mDrawSpec.mFlags;
}

void RWrongWaySign::Update(bool wrongWay, uint32_t now) {
  if (wrongWay == mWrongWay) return;
  // It rises or fades from where it stands.
  mChangedFrom = GetAlpha(now);
  // Changed after GetAlpha was asked, which has to answer for the old direction.
  mWrongWay = wrongWay;
  mChangedAt = now;
}

float RWrongWaySign::GetAlpha(uint32_t now) const {
  const float elapsed = float(now >= mChangedAt ? now - mChangedAt : 0);
  if (!mWrongWay) return std::max(0.0f, mChangedFrom * (1 - elapsed / float(kFadeTime)));
  // Swings between 1 and 0.6: fully risen, the alpha is 0.6 at 320 ms, and a fade starting there
  // is at 0.3 after 150 ms.
  const float pulse = 0.8f + 0.2f * std::cos(kTwoPi * elapsed / float(kPulsePeriod));
  return std::min(1.0f, mChangedFrom + elapsed / float(kRiseTime)) * pulse;
}

void RWrongWaySign::Draw(uint32_t now) {
  const float alpha = GetAlpha(now);
  if (alpha <= 0 || !mSprite->GetTexture()) return;
  mSprite->mDrawSpec.mAlpha = alpha;
  mSprite->Draw(TDrawSpec(TVec2(0, 0), 1, 1, 0), -1);
  // It moves while it shows: the screen is drawn again.
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}
