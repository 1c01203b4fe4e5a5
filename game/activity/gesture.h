#pragma once

#include <memory>

#include "game/activity/activity.h"
#include "game/activity/gestureengine.h"
#include "game/activity/wrongwaysign.h"

class TSprite;

// Drags along an axis or circles, measured by the gesture engine; done after "needed" pixels or steps.
// An arrow over the activity shows the way until the first press, and again in red while a circle goes
// the wrong way.
class RGesture : public RActivity {
  HM_CLASS(RGesture, RActivity)

 public:
  // The arrow's centre: the middle of the activity's picture, above its name.
  static constexpr float kOverlayX = 91, kOverlayY = 46;

  RGesture();

  void PostDraw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  void CalculateScore() override;
  bool GetDragPosition(int& position) const override;
  // Also the engine's mode and the pictures of the kind.
  void ChangeActivityType(EActivity type) override;

  std::unique_ptr<RGestureEngine> mEngine;
  std::shared_ptr<TSprite> mOverlay;
  RWrongWaySign mWrongWaySign;
};
