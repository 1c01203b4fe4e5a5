#include "game/activity/gestureengine.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kDegreesPerStep = 20;
// A move counts only up to this far ahead of the next step.
constexpr int kLookAheadDegrees = 60;
// Samples for the centre must lie further apart than this.
constexpr float kSampleSpacing = 3;
constexpr float kCentreDistance = 10;

float Distance(const TPoint& a, const TPoint& b) {
  const float dx = float(b.x - a.x), dy = float(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

bool RGestureEngine::OnMouseDown(const TPoint& point) {
  mTracking = true;
  mDownPoint = point;
  mPosition = 0;
  mWrongWay = false;
  mWay.Start(point);
  return true;
}

bool RGestureEngine::OnMouseUp(const TPoint&) {
  mTracking = false;
  mCentre = kNoCentre;
  mBaseAngle = 0;
  mSampleCount = 0;
  mWrongWay = false;
  return true;
}

unsigned RGestureEngine::OnMouseMove(const TPoint& point) {
  return ProcessGesture(CalculateGestureLength(point));
}

float RGestureEngine::CalculateAngle(const TPoint& from, const TPoint& to) const {
  const int dx = to.x - from.x, dy = to.y - from.y;
  if ((dx == 0 && dy == 0) || !RActivityType::IsCircle(mMode)) return 0;
  const float sign = mMode == RActivityType::eCircleLeft ? 1.0f : -1.0f;
  const float length = std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
  float angle = std::acos(sign * float(dx) / length) * kDegreesPerRadian;
  if (to.y > from.y) angle = 360 - angle;
  return angle;
}

int RGestureEngine::CalculateGestureLength(const TPoint& point) {
  if (!mTracking) return 0;
  switch (mMode) {
    case RActivityType::eNorthSouth:
      return mDownPoint.y - point.y;
    case RActivityType::eSouthNorth:
      return point.y - mDownPoint.y;
    case RActivityType::eEastWest:
      return point.x - mDownPoint.x;
    case RActivityType::eWestEast:
      return mDownPoint.x - point.x;
    case RActivityType::eCircleLeft:
    case RActivityType::eCircleRight:
      break;
    default:
      return 0;
  }
  if (mWay.Follow(point, mMode == RActivityType::eCircleLeft) != mWrongWay) {
    // Gone the wrong way, the centre no longer holds. The right way again, the steps count on around the
    // middle of the press's last turn.
    mWrongWay = !mWrongWay;
    mCentre = kNoCentre;
    mSampleCount = 0;
    if (!mWrongWay) CountFrom(mWay.Middle(), point);
  }
  if (mWrongWay || unsigned(mPosition) >= unsigned(mMaxGesture)) return 0;
  if (mCentre == kNoCentre) SampleCentre(point);
  if (mCentre == kNoCentre) return 0;
  const int angle = int(CalculateAngle(mCentre, point));
  const int base = int(mBaseAngle);
  return float(angle) >= mBaseAngle ? angle - base : angle - base + 360;
}

int RGestureEngine::NextStepAngle() const {
  return mPosition * kDegreesPerStep % 360;
}

void RGestureEngine::SampleCentre(const TPoint& point) {
  const int k = mSampleCount;
  mSamples[k] = point;
  if (k == 0) {
    mSampleCount = 1;
  } else if (k == 1) {
    if (Distance(mSamples[0], point) > kSampleSpacing) mSampleCount = 2;
  } else if (Distance(mSamples[1], point) > kSampleSpacing) {
    const float a1 = CalculateAngle(mSamples[1], mSamples[0]);
    const float a2 = CalculateAngle(mSamples[1], mSamples[2]);
    // The turn from the way ahead back to the way behind, across 0 degrees too: up to half a turn when
    // the pointer goes round the way of the circle.
    const float turn = a1 > a2 ? a1 - a2 : a1 + 360 - a2;
    if (turn > 0 && turn <= 180) {
      // Halfway between the two ways lies the inside of the circle. The angles count upwards and, for
      // circleright, from the left: the step toward the centre turns them back into window coordinates.
      const float middle = (turn * 0.5f + a2) * kRadiansPerDegree;
      const float across = mMode == RActivityType::eCircleLeft ? std::cos(middle) : -std::cos(middle);
      // Steps count from here: seen from a centre this near the rim, the press point may already lie
      // further back than a step may jump.
      CountFrom(TPoint(mSamples[1].x + int(across * kCentreDistance),
                       mSamples[1].y - int(std::sin(middle) * kCentreDistance)),
                point);
    }
  }
}

void RGestureEngine::CountFrom(const TPoint& centre, const TPoint& point) {
  mCentre = centre;
  mBaseAngle = CalculateAngle(mCentre, point);
  if (mPosition == 0) return;
  // Counting on in the same press, the next step counts a step's turn from here.
  mBaseAngle -= float(NextStepAngle() - kDegreesPerStep);
  if (mBaseAngle < 0) mBaseAngle += 360;
  if (mBaseAngle >= 360) mBaseAngle -= 360;
}

unsigned RGestureEngine::ProcessGesture(int length) {
  if (length == 0) return 0;
  if (RActivityType::IsDrag(mMode)) {
    int limited = length < mMaxGesture ? length : mMaxGesture;
    if (limited < 0) limited = 0;
    const int added = limited - mPosition;
    mPosition = limited;
    return unsigned(std::abs(added));
  }
  if (!RActivityType::IsCircle(mMode)) return 0;
  const int next = NextStepAngle();
  if (length < next || length > next + kLookAheadDegrees) return 0;
  const int steps = (length - next) / kDegreesPerStep + 1;
  mPosition += steps;
  return unsigned(steps);
}
