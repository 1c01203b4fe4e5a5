/*
 * Decides whether the pointer belongs to a window or to a button nested in it.
 */
#include "toolkit/widget/parentbutton.h"

TWindow* RParentButtonDynamicCreate() {
  return new RParentButton;
}

TWindow* ButtonUnderPoint(TWindow* window, const TPoint& point) {
  TWindow* hit = window->ChildWindowFromPoint(point, -1);
  while (hit && hit != window && !TWindow::GetCast<TButton>(hit)) hit = hit->GetParent();
  // A climb that runs out of parents also yields the window.
  return hit ? hit : window;
}

bool RParentButton::OnMouseMove(const TPoint& point) {
  if (ButtonUnderPoint(this, point) != this) {
    OnMouseLeave();
    return false;
  }
  return TButton::OnMouseMove(point);
}
