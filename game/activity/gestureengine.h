#pragma once

#include "core/rect.h"
#include "game/activity/activitytype.h"

class RActivity;

// Turns the mouse positions of one press into progress for a drag or a circle. Drags count every pixel
// of change of the drag length along their axis, which is limited to mMaxGesture; circles count a step
// for every 20 degrees swept forward around a centre estimated from the first samples of the press, at
// most mMaxGesture steps a press, from the point where the centre was found. Coordinates are window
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
  // A circle: this press turned the other way round and has counted no step since.
  bool mWrongWay = false;
  bool mFollowing = false;  // the samples follow a pointer gone the other way
  // While the samples look for the centre: the press's way in strides long enough that the pixels'
  // rounding hardly turns them, which tell a press going round the other way.
  TPoint mStrides[2];
  int mStrideCount = 0;
  float mLastAngle = 0;   // seen from the centre, at the last move
  float mTurnedBack = 0;  // degrees gone back since the last move forward

 private:
  static constexpr TPoint kNoCentre{-1, -1};

  // Takes the point as the next sample and finds the centre once three samples lie apart and turn the
  // way of the circle; samples that follow the pointer and turn the other way tell the wrong way.
  void SampleCentre(const TPoint& point);
  // The next long stride of the press, once the point is far enough: turning the other way by more than
  // the pixels' rounding could, the press goes the wrong way and the samples follow the pointer.
  void WatchTheWay(const TPoint& point);
  // From now the samples follow the pointer, from these two points, in long strides.
  void Follow(const TPoint& from, const TPoint& to);
  // Degrees from the way ahead (at to ahead) back to the way behind (at to behind), across 0 too: up to
  // half a turn when the pointer goes round the way of the circle.
  float Turn(const TPoint& behind, const TPoint& at, const TPoint& ahead) const;
  // A move seen from the centre: gone back far enough, the press goes the wrong way and the centre is
  // found again from the next moves.
  void FollowTurn(float angle);
  // Degrees from the base angle at which the next step counts.
  int NextStepAngle() const;
};
