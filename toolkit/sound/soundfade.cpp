/*
 * Moves a sound's volume in timed steps up from silence or down to it. The constructor picks the
 * target volume and the clock. Animate turns the time since its first step into a share of the
 * duration and sets the volume from that, with FadeTime supplying the time.
 */
#include "toolkit/sound/soundfade.h"

#include <algorithm>

#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/soundmanager.h"
#include "task/clock.h"
#include "toolkit/sound/sound.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

VSoundFade::VSoundFade(const std::shared_ptr<VSound>& sound, bool fadeIn, unsigned duration)
    : mSound(sound), mFadeIn(fadeIn), mDuration(duration) {
  const std::shared_ptr<TSoundInstance>& instance = mSound->GetInstance();
  const TSoundManager* engine = TSoundManager::GetInstance();
  if (instance && engine) mTargetVolume = engine->GetVolume(instance->GetGroupId());
  if (const TWindowManager* windows = TWindowManager::GetInstance()) {
    mModal = windows->GetTopModalWindow();
    if (mModal) mClock = mModal->GetClock();
  }
  if (mFadeIn && instance) instance->SetVolume(0.0f);
  SetDelay(kInterval, true, true, false);
}

// If 400 ms have passed when the window goes and the timer reads 90000, the start becomes 89600,
// so the step still sees 400 and the volume does not jump.
uint32_t VSoundFade::FadeTime() {
  if (mModal) {
    const TWindowManager* windows = TWindowManager::GetInstance();
    // mModal may point to a deleted window, so it is just compared by address here. Without a
    // window manager the list is empty and the window counts as gone.
    const auto& stack = windows ? windows->GetModalStack() : std::list<TModalWindow*>();
    if (std::find(stack.begin(), stack.end(), mModal) == stack.end()) {
      // The screen may be gone with its clock already: the fade goes on from where it was on the timer.
      if (mStarted) mStartTime = TPlatform::Timer() - mElapsed;
      mModal = nullptr;
      mClock = nullptr;
    }
  }
  return mClock ? mClock->GetTime() : TPlatform::Timer();
}

bool VSoundFade::Animate() {
  const std::shared_ptr<TSoundInstance>& instance = mSound->GetInstance();
  if (!instance || !instance->GetStream() || mSound->IsFinished()) return false;
  const uint32_t now = FadeTime();
  if (!mStarted) {
    mStartTime = now;
    mStarted = true;
  }
  mElapsed = now - mStartTime;
  const float t =
      mDuration == 0 ? 1.0f : std::min(1.0f, static_cast<float>(mElapsed) / static_cast<float>(mDuration));
  // 250 of 1000 ms gives t = 0.25: with a target of 0.8 a fade-in is at 0.2 and a fade-out at 0.6.
  instance->SetVolume(mFadeIn ? t * mTargetVolume : mTargetVolume - t * mTargetVolume);
  if (t < 1.0f) return true;
  if (!mFadeIn) mSound->SetFinished(true);
  return false;
}
