#pragma once

#include "widget/slider.h"

class RButtonedSlider;
TWindow* RButtonedSliderDynamicCreate();

// A slider with buttons on it: over a child button, or over the bare rail, the slider leaves the
// pointer to them; a drag begun on the slider goes on over them.
class RButtonedSlider : public TSlider {
  HM_CREATABLE_WINDOW(RButtonedSlider, TSlider)

 public:
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;

 private:
  bool mPressed = false;
};
