#pragma once

#include "window/window.h"

class KGauge;
// Gauges are only made as one of their kinds: this factory gives null.
TWindow* KGaugeDynamicCreate();

// A window that shows a position between 0 and 1; game code moves it through SetPos.
class KGauge : public TWindow {
  HM_CREATABLE_WINDOW(KGauge, TWindow)

 public:
  virtual void SetPos(float position) = 0;
  virtual float GetPos() = 0;
};
