#pragma once

#include "widget/button.h"

class RDisableButton;
TWindow* RDisableButtonDynamicCreate();

// A button with a disabled look on layer 3 that ignores presses and releases while disabled. A push
// button's disabled look is a child the screen places in layer 3; a radio button's layer 3 is also its
// look of on and hovered. Toggle buttons keep their own looks and only ignore the mouse.
class RDisableButton : public TButton {
  HM_CREATABLE_WINDOW(RDisableButton, TButton)

 public:
  // Reads "disabled", then keeps the disabled look every 16 ms of its screen's clock.
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  // Enter does not press a disabled button, as a click does not.
  bool IsDefaultButton() const override { return !mDisabled && TButton::IsDefaultButton(); }

  // Shows layer 3 when disabled, layer 0 when enabled.
  void ToggleState(bool disabled);
  bool IsDisabled() const { return mDisabled; }

 private:
  // The look after the mouse moved onto (hovered) or off the button.
  void ShowMouseLook(bool hovered);

  bool mDisabled = false;
};
