#pragma once

#include "core/rect.h"
#include "game/activity/activitytype.h"
#include "game/activity/circleway.h"

class RActivity;

// Turns the mouse positions of one press into progress for a drag or a circle. Drags count every pixel
// of change of the drag length along their axis, which is limited to mMaxGesture; circles count a step
// for every 20 degrees swept forward around a centre estimated from the first samples of the press, at
// most mMaxGesture steps a press, from the point where the centre was found. Which way a circle goes is
// watched apart from the counting; while it goes the wrong way nothing counts, and once it goes the right
// way again the steps count on around the middle of the press's last turn. Coordinates are window
// coordinates, y downwards.
class RGestureEngine {
 public:
  explicit RGestureEngine(RActivity* activity) : mActivity(activity) {}

  bool OnMouseDown(const TPoint& point);
  // Forgets the circle's centre; the drag position stays for the rules that read it.
  bool OnMouseUp(const TPoint& point);
  // The progress this move adds.
  unsigned OnMouseMove(const TPoint& point);

  // The drag length (may be negative), or the angle swept from the press point, 0 to 359.
  int CalculateGestureLength(const TPoint& point);
  unsigned ProcessGesture(int length);
  // Degrees, growing counter-clockwise for circleleft and clockwise for circleright; 0 otherwise.
  float CalculateAngle(const TPoint& from, const TPoint& to) const;

  TPoint mSamples[3];
  int mSampleCount = 0;
  RActivity* mActivity;
  bool mTracking = false;
  int mMaxGesture = 0;  // drags: longest length in pixels; circles: steps a press may count
  int mPosition = 0;    // drags: the limited length; circles: the steps of this press
  float mBaseAngle = 0;
  RActivityType::EActivity mMode = RActivityType::eClick;
  TPoint mDownPoint;
  TPoint mCentre{-1, -1};
  // A circle: this press now goes the other way round.
  bool mWrongWay = false;
  RCircleWay mWay;

 private:
  static constexpr TPoint kNoCentre{-1, -1};

  // Takes the point as the next sample and finds the centre once three samples lie apart and turn the
  // way of the circle.
  void SampleCentre(const TPoint& point);
  // Steps count around that centre from the point on.
  void CountFrom(const TPoint& centre, const TPoint& point);
  // Degrees from the base angle at which the next step counts.
  int NextStepAngle() const;
};
