#pragma once

#include <cstdint>

#include "task/animtask.h"

class RActivity;

// Fades an activity's pictures, label and gauge in or out over 500 ms of the clock of the screen on top
// when it was made. It sits on the platform's task list; the activity reads mDone and deletes it.
class RFadeActivity : public TAnimTask {
 public:
  static constexpr uint32_t kDuration = 500;

  // Fading in starts from alpha 0.
  RFadeActivity(RActivity* activity, bool fadeIn);

  bool Animate() override;
  void FadeChildren(float alpha);

  RActivity* mActivity;
  uint32_t mStartTime = 0;  // 0: not started
  bool mFadeIn;
  bool mDone = false;
};
