#pragma once

#include <cstdint>

#include "widget/text.h"

class TClock;
class RTimer;
TWindow* RTimerDynamicCreate();

// A text window showing a time as minutes and seconds ("1:05") that counts up, or down to 0:00, on the
// clock of the screen it was made on, so it stands still while another screen covers it.
class RTimer : public TText {
  HM_CREATABLE_WINDOW(RTimer, TText)

 public:
  RTimer();

  // Reads "isincrementing", "starttime" (ms) and "hide", then shows the time.
  void Init(TWindowStyle& style) override;
  // Hides the window when asked to, then ticks every 16 ms of its screen's clock.
  void PostChildrenInit(TWindowStyle& style) override;
  // Adds or takes the time since the last tick while running; never below 0.
  bool OnTaskAnimate() override;
  using TText::SetText;
  // Shows the time as "%d:%.2d".
  void SetText();

  int32_t GetTime() const { return mTime; }
  // Takes effect on the display at the next tick.
  void SetTime(int32_t milliseconds) { mTime = milliseconds; }
  uint32_t GetRunningTime() const { return mRunningTime; }
  bool IsIncrementing() const { return mIsIncrementing; }
  void SetIncrementing(bool incrementing) { mIsIncrementing = incrementing; }
  bool IsRunning() const { return mRunning; }
  void SetRunning(bool running) { mRunning = running; }

 private:
  uint32_t mTickTime = 0;
  uint32_t mFrameTime = 0;
  int32_t mTime = 0;
  uint32_t mRunningTime = 0;
  bool mIsIncrementing = true;
  bool mRunning = true;
  bool mHide = false;
  TClock* mClock;
};
