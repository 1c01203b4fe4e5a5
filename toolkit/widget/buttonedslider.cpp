#include "toolkit/widget/buttonedslider.h"

#include "toolkit/widget/parentbutton.h"

TWindow* RButtonedSliderDynamicCreate() {
  return new RButtonedSlider;
}

bool RButtonedSlider::OnMouseDown(const TPoint& point) {
  mPressed = true;
  return TSlider::OnMouseDown(point);
}

bool RButtonedSlider::OnMouseUp(const TPoint& point) {
  mPressed = false;
  return TSlider::OnMouseUp(point);
}

bool RButtonedSlider::OnMouseMove(const TPoint& point) {
  if (mPressed) return TSlider::OnMouseMove(point);
  // Only a child that is no button (the handle) keeps the pointer on the slider.
  if (ChildWindowFromPoint(point, -1) != this && ButtonUnderPoint(this, point) == this)
    return TSlider::OnMouseMove(point);
  OnMouseLeave();
  return false;
}
