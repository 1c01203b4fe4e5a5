#pragma once

#include <memory>

#include "game/activity/activity.h"

class TTexture;

// The first press starts a clock, a second press stops it; the score rewards stopping near the target
// time. Progress counts milliseconds of the level's clock since the first press.
class RTimed : public RActivity {
 public:
  RTimed();

  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  // How near the stop came to the target, in percent of "needed"; negative when further than "needed".
  void CalculateScore() override;

  // Advances a started timer by the tick's frame time; false when not started or finished.
  bool ProcessElapsed();

 protected:
  // A press that no power-up took: the first starts the timer, a later one stops a stoppable timer.
  bool Press();

 public:
  bool mStoppable = true;
  bool mStarted = false;
  int mTarget = 0;  // ms
  std::shared_ptr<TTexture> mHotspotTexture;
};
