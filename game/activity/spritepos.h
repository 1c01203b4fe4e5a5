#pragma once

#include <cstdint>

#include "sprite/sprite.h"

// A sprite's position relative to its parent sprite: the translation of its draw spec.
inline void SetSpritePos(TSprite& sprite, float x, float y) {
  sprite.mDrawSpec.mMatrix(2, 0) = x;
  sprite.mDrawSpec.mMatrix(2, 1) = y;
}

// Milliseconds from then to now on one clock, never negative: a clock set back reads as no time passed.
inline uint32_t ElapsedSince(uint32_t now, uint32_t then) {
  const int32_t difference = int32_t(now - then);
  return difference > 0 ? uint32_t(difference) : 0;
}
