#pragma once

#include <cstdint>
#include <memory>

#include "task/clock.h"
#include "widget/button.h"

class TSprite;
class RDialButton;
TWindow* RDialButtonDynamicCreate();

// A button with a dial picture drawn over it that turns through "sweepradians" in "sweeplength" ms
// while the button is hovered, and back at the same speed afterwards, on a clock of its own.
class RDialButton : public TButton {
  HM_CREATABLE_WINDOW(RDialButton, TButton)

 public:
  RDialButton();
  ~RDialButton() override;

  // Reads the sweep, the "dial" picture, its "scale" and its centre ("dialx", "dialy"; the middle of
  // the button by default), then turns the dial every 16 ms of the screen's clock.
  void PostChildrenInit(TWindowStyle& style) override;
  void PostDraw() override;
  // Turns the dial toward the sweep angle while hovered, back toward 0 otherwise.
  bool OnTaskAnimate() override;
  // Hovering makes the button a mouse listener, so that it hears the pointer leave.
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  float GetAngle() const { return mAngle; }
  bool IsHovered() const { return mHovered; }
  const std::shared_ptr<TSprite>& GetDial() const { return mDial; }

 private:
  std::shared_ptr<TSprite> mDial;
  bool mHovered = false;
  uint32_t mSweepLength = 1000;  // ms; 0 turns at once
  float mSweepAngle;
  float mSpeed = 0;  // radians per 16 ms
  float mAngle = 0;
  uint32_t mLastTick = 0;
  uint32_t mElapsed = 0;
  TClock mClock;
};
