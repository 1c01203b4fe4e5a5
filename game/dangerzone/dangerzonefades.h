#pragma once

#include <cstdint>
#include <memory>

#include "task/animtask.h"

class TSprite;

// A sprite's fade on the clock of the screen on top when it was made, every 16 ms; the platform's task
// list owns it and deletes it when it ends. It keeps the sprite alive until then.
class RDangerZoneFade : public TAnimTask {
 public:
  explicit RDangerZoneFade(std::shared_ptr<TSprite> sprite);
  bool Animate() override;

 protected:
  // The alpha at t ms after the first tick, and whether the fade goes on.
  virtual bool AlphaAt(uint32_t t, float& alpha) const = 0;

 private:
  std::shared_ptr<TSprite> mSprite;
  uint32_t mStartTime = 0;
  bool mStarted = false;
};

// A lost life's mark appears over half a second.
class RFadeLifeXTask : public RDangerZoneFade {
 public:
  using RDangerZoneFade::RDangerZoneFade;

 protected:
  bool AlphaAt(uint32_t t, float& alpha) const override;
};

// The hint arrow: a quarter of a second in, two seconds shown, a quarter of a second out.
class RFadeInOutSprite : public RDangerZoneFade {
 public:
  using RDangerZoneFade::RDangerZoneFade;

 protected:
  bool AlphaAt(uint32_t t, float& alpha) const override;
};
