#pragma once

#include <memory>

#include "task/animtask.h"

class TClock;
class TModalWindow;
class VSound;

// Ramps one sound's volume between 0 and the volume of its sound type, every 16 ms, timed on the clock
// of the screen that was on top when it began, so it pauses with that screen. Should the screen close
// first, the fade finishes on the platform timer. A sound faded out is finished.
class VSoundFade : public TAnimTask {
  HM_CLASS(VSoundFade, TAnimTask)

 public:
  static constexpr uint32_t kInterval = 16;

  // A fade-in silences the sound at once.
  VSoundFade(const std::shared_ptr<VSound>& sound, bool fadeIn, unsigned duration);

  bool Animate() override;

 private:
  // The time on the fade's clock; the platform timer once its screen has left the modal stack.
  uint32_t FadeTime();

  std::shared_ptr<VSound> mSound;
  bool mFadeIn;
  float mTargetVolume = 0.0f;
  unsigned mDuration;
  TClock* mClock = nullptr;
  TModalWindow* mModal = nullptr;  // whose clock mClock is, while it is on the modal stack
  uint32_t mStartTime = 0;
  uint32_t mElapsed = 0;  // at the last step
  bool mStarted = false;
};
