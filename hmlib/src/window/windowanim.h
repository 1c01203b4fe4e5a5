#pragma once

#include "task/animtask.h"

class TWindow;

// The one animation task of a window: owned by its modal window's task list and run on that window's
// clock, it ticks the window's OnTaskAnimate until that answers false or the window is gone.
class TWindowAnim : public TAnimTask {
  HM_CLASS(TWindowAnim, TAnimTask)

 public:
  explicit TWindowAnim(TWindow* window) : mWindow(window) {}
  ~TWindowAnim() override;

  bool Animate() override;

 private:
  friend class TWindow;

  TWindow* mWindow;
};
