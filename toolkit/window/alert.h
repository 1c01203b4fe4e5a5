#pragma once

#include <cstdint>

#include "toolkit/window/window.h"

class RAlert;
TWindow* RAlertDynamicCreate();

// A window that closes its screen after "delay" ms of the screen's clock ("usedelay") or when clicked
// ("allowclick"). The screen is closed once, through the screen script at its next safe point.
class RAlert : public RWindow {
  HM_CREATABLE_WINDOW(RAlert, RWindow)

 public:
  // Reads "delay", "allowclick" and "usedelay", then ticks every 16 ms.
  void PostChildrenInit(TWindowStyle& style) override;
  // Ends when the delay has run out.
  bool OnTaskAnimate() override;
  bool OnMouseUp(const TPoint& point) override;
  // Queues "PopModal( '<id of its screen>' );" the first time only, and only inside a screen.
  virtual void OnTerminate();

 private:
  int32_t mDelay = 1000;
  bool mAllowClick = true;
  bool mUseDelay = true;
  bool mTerminated = false;
};
