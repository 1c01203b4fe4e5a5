/*
 * Writes the ramp's alpha into a sprite; without a sprite the maximum is 0, so the fade completes
 * at its first tick.
 */
#include "toolkit/fade/spritefade.h"

#include "sprite/sprite.h"

// The base is initialised before the member, so the alpha is read before the pointer is moved
// from.
RSpriteFade::RSpriteFade(std::shared_ptr<TSprite> sprite, uint32_t duration, bool fadeIn)
    : RAlphaTask(duration, fadeIn, sprite ? sprite->mDrawSpec.mAlpha : 0), mSprite(std::move(sprite)) {}

void RSpriteFade::OnAlphaChange(float alpha) {
  if (mSprite) mSprite->mDrawSpec.mAlpha = alpha;
}

bool RSimpleActionSpriteFade::Animate() {
  return !mCancelled && RAlphaTask::Animate();
}
