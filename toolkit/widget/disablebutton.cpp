/*
 * Adds a disabled state to a button by steering which layer it shows. ToggleState sets the state
 * and the layer together. The mouse handlers call the base button first and then pick the layer
 * again, so their choice is the one that stays. The animation tick restores the disabled layer if
 * something else has changed it.
 */
#include "toolkit/widget/disablebutton.h"

#include "window/windowstyle.h"

namespace {

constexpr int kDisabledLayer = 3;

}  // namespace

TWindow* RDisableButtonDynamicCreate() {
  return new RDisableButton;
}

void RDisableButton::PostChildrenInit(TWindowStyle& style) {
  TButton::PostChildrenInit(style);
  if (style.GetBool("disabled", false)) ToggleState(true);
  StartWindowAnimation(16, true, true, false);
}

bool RDisableButton::OnTaskAnimate() {
  if (mDisabled && GetCurrentLayer() != kDisabledLayer) SetCurrentLayer(kDisabledLayer);
  return true;
}

bool RDisableButton::OnMouseDown(const TPoint& point) {
  // A press on a disabled button is still reported as handled, though the base button never hears
  // of it.
  if (!mDisabled) TButton::OnMouseDown(point);
  SetCurrentLayer(mDisabled ? kDisabledLayer : 1);
  return true;
}

bool RDisableButton::OnMouseUp(const TPoint& point) {
  if (mDisabled) {
    if (GetKind() != kToggle) SetCurrentLayer(kDisabledLayer);
    return true;
  }
  TButton::OnMouseUp(point);
  // A click leaves a radio button off again: the press only runs its command.
  if (GetKind() == kRadio) SetOn(!IsOn());
  ShowMouseLook(true);
  return true;
}

bool RDisableButton::OnMouseMove(const TPoint& point) {
  TButton::OnMouseMove(point);
  ShowMouseLook(true);
  return true;
}

bool RDisableButton::OnMouseLeave() {
  TButton::OnMouseLeave();
  ShowMouseLook(false);
  return true;
}

void RDisableButton::ToggleState(bool disabled) {
  mDisabled = disabled;
  // Enabling shows layer 0 even under the pointer; for push and radio buttons the next mouse move
  // brings the hover look.
  SetCurrentLayer(disabled ? kDisabledLayer : 0);
}

void RDisableButton::ShowMouseLook(bool hovered) {
  switch (GetKind()) {
    case kPush:
      SetCurrentLayer(mDisabled ? kDisabledLayer : hovered ? 2 : 0);
      break;
    case kRadio:
      // An enabled radio button shows 0 when off, 1 when on, 2 when off and hovered, and 3 when on
      // and hovered.
      if (mDisabled || (hovered && IsOn()))
        SetCurrentLayer(kDisabledLayer);
      else
        SetCurrentLayer(hovered ? 2 : IsOn() ? 1 : 0);
      break;
    default:  // a toggle button's own handlers chose its look
      break;
  }
}
