#pragma once

#include "game/activity/activity.h"

// Every press counts one; done after "needed" presses.
class RClick : public RActivity {
 public:
  bool OnMouseDown(const TPoint& point) override;
  // The share of "needed" pressed, in percent.
  void CalculateScore() override;
};
