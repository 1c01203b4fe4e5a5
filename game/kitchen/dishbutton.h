#pragma once

#include "toolkit/widget/parentbutton.h"

class RDishButton;
TWindow* RDishButtonDynamicCreate();

// The clickable area of a dish's row in the recipe book. The part of its row that the list has
// scrolled away above the view does not take the pointer.
class RDishButton : public RParentButton {
  HM_CREATABLE_WINDOW(RDishButton, RParentButton)

 public:
  bool OnMouseMove(const TPoint& point) override;

  TWindow* mInterior = nullptr;  // the recipe book's scrolled inner window
  int mRowOffset = 0;            // the row's y inside the inner window
};
