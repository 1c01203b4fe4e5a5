/*
 * Drives a sprite's alpha from the time since the task's first tick, with each subclass supplying
 * only the curve. The alpha is written before the task reports its end, so the curve's last value
 * stays on the sprite.
 */
#include "game/dangerzone/dangerzonefades.h"

#include <algorithm>

#include "sprite/sprite.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

RDangerZoneFade::RDangerZoneFade(std::shared_ptr<TSprite> sprite) : mSprite(std::move(sprite)) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr) SetClock(top->GetClock());
  SetDelay(16, true, true, false);
}

bool RDangerZoneFade::Animate() {
  // The start is the first tick's time, which may be 0 on a fresh clock.
  if (!mStarted) {
    mStarted = true;
    mStartTime = Now();
  }
  float alpha = 0;
  const bool goesOn = AlphaAt(Now() - mStartTime, alpha);
  if (mSprite) mSprite->mDrawSpec.mAlpha = alpha;
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
  return goesOn;
}

bool RFadeLifeXTask::AlphaAt(uint32_t t, float& alpha) const {
  constexpr uint32_t kFadeIn = 500;
  alpha = std::min(1.0f, float(t) / kFadeIn);
  return alpha < 1;
}

// At 2375 ms the alpha is 1 - 125 / 250 = 0.5. A late tick past 2500 is held at 0 by the max.
bool RFadeInOutSprite::AlphaAt(uint32_t t, float& alpha) const {
  constexpr uint32_t kFade = 250, kOut = 2250, kEnd = 2500;
  if (t <= kFade)
    alpha = float(t) / kFade;
  else if (t < kOut)
    alpha = 1;
  else
    alpha = std::max(0.0f, 1 - float(t - kOut) / kFade);
  return t < kEnd;
}
