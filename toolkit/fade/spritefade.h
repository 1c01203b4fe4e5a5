#pragma once

#include <memory>

#include "toolkit/fade/alphatask.h"

class TSprite;

// Fades a sprite's alpha from or to the alpha it has when the fade is made; keeps the sprite alive
// until the task is deleted.
class RSpriteFade : public RAlphaTask {
 public:
  RSpriteFade(std::shared_ptr<TSprite> sprite, uint32_t duration, bool fadeIn);

  void OnAlphaChange(float alpha) override;
  virtual std::shared_ptr<TSprite> GetSprite() { return mSprite; }

 private:
  std::shared_ptr<TSprite> mSprite;
};

// A sprite fade its owner can stop: once cancelled it ends at its next tick, leaving the sprite at the
// last alpha written and without OnComplete.
class RSimpleActionSpriteFade : public RSpriteFade {
 public:
  using RSpriteFade::RSpriteFade;

  void Cancel() { mCancelled = true; }
  bool Animate() override;

 private:
  bool mCancelled = false;
};
