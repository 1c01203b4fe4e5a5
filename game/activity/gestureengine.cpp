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
// Degrees a circle may go back, a hand's wobble, before it counts as going the wrong way.
constexpr float kTurnBackLimit = 45;
// Samples that follow a pointer gone the other way, and the strides that watch the way, lie further apart
// than this.
constexpr float kFollowDistance = 12;
// About how far the rounding to whole pixels moves a point off the way.
constexpr float kRounding = 0.71f;

float Distance(const TPoint& a, const TPoint& b) {
  const float dx = float(b.x - a.x), dy = float(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

bool RGestureEngine::OnMouseDown(const TPoint& point) {
  mTracking = true;
  mDownPoint = point;
  mPosition = 0;
  mWrongWay = mFollowing = false;
  mStrideCount = 0;
  return true;
}

bool RGestureEngine::OnMouseUp(const TPoint&) {
  mTracking = false;
  mCentre = kNoCentre;
  mBaseAngle = 0;
  mSampleCount = 0;
  mWrongWay = mFollowing = false;
  mStrideCount = 0;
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
  if (unsigned(mPosition) >= unsigned(mMaxGesture)) return 0;
  if (mCentre == kNoCentre) {
    SampleCentre(point);
    if (mCentre == kNoCentre && !mFollowing) WatchTheWay(point);
  } else {
    FollowTurn(CalculateAngle(mCentre, point));
  }
  if (mCentre == kNoCentre) return 0;
  const int angle = int(CalculateAngle(mCentre, point));
  const int base = int(mBaseAngle);
  return float(angle) >= mBaseAngle ? angle - base : angle - base + 360;
}

void RGestureEngine::FollowTurn(float angle) {
  float change = angle - mLastAngle;
  if (change > 180) change -= 360;
  if (change <= -180) change += 360;
  mLastAngle = angle;
  mTurnedBack = change < 0 ? mTurnedBack - change : 0;
  if (mTurnedBack <= kTurnBackLimit) return;
  mWrongWay = mFollowing = true;
  mCentre = kNoCentre;
  mSampleCount = 0;
  mTurnedBack = 0;
}

int RGestureEngine::NextStepAngle() const {
  return mPosition * kDegreesPerStep % 360;
}

float RGestureEngine::Turn(const TPoint& behind, const TPoint& at, const TPoint& ahead) const {
  const float a1 = CalculateAngle(at, behind);
  const float a2 = CalculateAngle(at, ahead);
  return a1 > a2 ? a1 - a2 : a1 + 360 - a2;
}

void RGestureEngine::SampleCentre(const TPoint& point) {
  const int k = mSampleCount;
  mSamples[k] = point;
  if (k == 0) {
    mSampleCount = 1;
  } else if (k == 1) {
    if (Distance(mSamples[0], point) > kSampleSpacing) mSampleCount = 2;
  } else if (Distance(mSamples[1], point) > (mFollowing ? kFollowDistance : kSampleSpacing)) {
    const float turn = Turn(mSamples[0], mSamples[1], point);
    if (turn > 180) {
      // The other way round, or the pixels' rounding of samples this near: the next move takes the
      // third sample's place, as a circle the right way soon turns enough. Samples that follow the
      // pointer lie too far apart for the rounding.
      if (mFollowing) {
        mWrongWay = true;
        Follow(mSamples[1], point);
      }
    } else if (turn > 0) {
      // Halfway between the two ways lies the inside of the circle. The angles count upwards and, for
      // circleright, from the left: the step toward the centre turns them back into window coordinates.
      const float middle = (turn * 0.5f + CalculateAngle(mSamples[1], point)) * kRadiansPerDegree;
      const float across = mMode == RActivityType::eCircleLeft ? std::cos(middle) : -std::cos(middle);
      mCentre = TPoint(mSamples[1].x + int(across * kCentreDistance),
                       mSamples[1].y - int(std::sin(middle) * kCentreDistance));
      // Steps count from here: seen from a centre this near the rim, the press point may already lie
      // further back than a step may jump. Found again after going the wrong way, the next step counts
      // a step's turn from here.
      mLastAngle = CalculateAngle(mCentre, point);
      mBaseAngle = mLastAngle - (mPosition > 0 ? float(NextStepAngle() - kDegreesPerStep) : 0.0f);
      if (mBaseAngle < 0) mBaseAngle += 360;
      if (mBaseAngle >= 360) mBaseAngle -= 360;
      mTurnedBack = 0;
      mFollowing = false;
    }
  }
}

void RGestureEngine::WatchTheWay(const TPoint& point) {
  if (mStrideCount < 2) {
    if (mStrideCount == 0 || Distance(mStrides[0], point) > kFollowDistance) mStrides[mStrideCount++] = point;
    return;
  }
  const float stride = Distance(mStrides[1], point);
  if (stride <= kFollowDistance) return;
  const float rounding =
      (std::asin(kRounding / Distance(mStrides[0], mStrides[1])) + std::asin(kRounding / stride)) *
      kDegreesPerRadian;
  if (Turn(mStrides[0], mStrides[1], point) > 180 + rounding) {
    mWrongWay = true;
    Follow(mStrides[1], point);
    return;
  }
  mStrides[0] = mStrides[1];
  mStrides[1] = point;
}

void RGestureEngine::Follow(const TPoint& from, const TPoint& to) {
  mFollowing = true;
  mSamples[0] = from;
  mSamples[1] = to;
  mSampleCount = 2;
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
  mWrongWay = false;
  return unsigned(steps);
}
