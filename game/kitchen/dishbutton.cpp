/*
 * Takes the pointer as its parent button does, except above the top edge of the scrolled view.
 */
#include "game/kitchen/dishbutton.h"

#include <cstdlib>

TWindow* RDishButtonDynamicCreate() {
  return new RDishButton;
}

bool RDishButton::OnMouseMove(const TPoint& point) {
  const bool taken = RParentButton::OnMouseMove(point);
  // With the inner window's top at -100, a row at offset 80 refuses points above y 20.
  if (mInterior && point.y + mRowOffset < std::abs(mInterior->GetRect().top)) {
    OnMouseLeave();
    return false;
  }
  return taken;
}
