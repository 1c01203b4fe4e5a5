#pragma once

#include "widget/button.h"

class RParentButton;
TWindow* RParentButtonDynamicCreate();

// A button that holds other buttons: over one of them it gives up its own hover, so that the nested
// button takes the pointer.
class RParentButton : public TButton {
  HM_CREATABLE_WINDOW(RParentButton, TButton)

 public:
  bool OnMouseMove(const TPoint& point) override;
};

// The nearest window from the deepest shown one under the point (client coordinates of the window) up
// to the window itself that is a button; the window when none is.
TWindow* ButtonUnderPoint(TWindow* window, const TPoint& point);
