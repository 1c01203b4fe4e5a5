#pragma once

#include <cstdint>

#include "toolkit/gauge/bar.h"

class TClock;

class RThermometer;
TWindow* RThermometerDynamicCreate();

// A recipe's thermometer on its activity bar: it drains by 1/225 every 200 ms of the level's clock,
// rises as activities are finished, eases every change over 500 ms, can be held at its value, and
// gives the factor by which the recipe's score is taken for its stars.
class RThermometer : public KBar {
  HM_CREATABLE_WINDOW(RThermometer, KBar)

 public:
  static constexpr uint32_t kDrainStep = 200;  // ms
  static constexpr float kDrainAmount = 1.0f / 225;
  static constexpr uint32_t kEaseTime = 500;  // ms

  // On the clock of the screen on top.
  RThermometer();

  void Init(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  // Ignored while held; clamped to 0..1; the drawn value eases to it.
  void SetPos(float pos) override;
  float GetPos() override { return mTarget; }

  // 1 above half full, else twice the value.
  float GetDecay() const { return mTarget > 0.5f ? 1.0f : 2 * mTarget; }

  float mTarget = 0;
  float mStart = 0;
  TClock* mClock;
  uint32_t mMoveStart = 0;
  bool mHeld = false;
  unsigned mDrainSteps = 0;
};
