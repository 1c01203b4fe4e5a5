#include "game/activity/circleway.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegreesPerRadian = 57.295776f;
// Moves shorter than this wait for the next: a pixel's rounding would turn them at random.
constexpr float kStride = 2;
// Nearer the middle than this, a point's direction from it is mostly the hand's tremor.
constexpr float kNearMiddle = 8;
// A move turning further than this around the middle passes too near it to tell which side it took.
constexpr float kLongestTurn = 120;
}  // namespace

void RCircleWay::Start(const TPoint& point) {
  mFirst = mCount = 0;
  mWinding = mFurthest = 0;
  mWrongWay = false;
  Append(float(point.x), float(point.y));
  FindMiddle();
}

bool RCircleWay::Follow(const TPoint& point, bool counterClockwise) {
  if (mCount == 0) {
    Start(point);
    return mWrongWay;
  }
  const Sample& last = At(mCount - 1);
  const float x = float(point.x), y = float(point.y);
  const float ax = last.x - mMiddleX, ay = last.y - mMiddleY;
  const float bx = x - mMiddleX, by = y - mMiddleY;
  if (std::hypot(x - last.x, y - last.y) < kStride) return mWrongWay;
  if (std::hypot(ax, ay) >= kNearMiddle && std::hypot(bx, by) >= kNearMiddle) {
    // y grows downwards: a turn counter-clockwise on the screen has a negative cross product.
    const float cross = ax * by - ay * bx, dot = ax * bx + ay * by;
    const float turn = -std::atan2(cross, dot) * kDegreesPerRadian;
    if (std::fabs(turn) <= kLongestTurn) mWinding += turn;
  }
  Append(x, y);
  while (mCount > 2 && std::fabs(mWinding - At(0).winding) > 360) {
    mFirst = (mFirst + 1) % kCapacity;
    --mCount;
  }
  FindMiddle();
  Judge(counterClockwise ? mWinding : -mWinding);
  return mWrongWay;
}

TPoint RCircleWay::Middle() const {
  return TPoint(int(std::lround(mMiddleX)), int(std::lround(mMiddleY)));
}

void RCircleWay::Append(float x, float y) {
  if (mCount == kCapacity) Thin();
  mPath[(mFirst + mCount) % kCapacity] = {x, y, mWinding};
  ++mCount;
}

void RCircleWay::Thin() {
  Sample kept[kCapacity];
  int count = 0;
  for (int i = (mCount - 1) % 2; i < mCount; i += 2) kept[count++] = At(i);
  std::copy(kept, kept + count, mPath);
  mFirst = 0;
  mCount = count;
}

void RCircleWay::FindMiddle() {
  // The path's own centroid, each stride weighing its length: how often the hand reports and how fast
  // it moves do not pull it.
  float sumX = 0, sumY = 0, length = 0;
  for (int i = 1; i < mCount; ++i) {
    const Sample &a = At(i - 1), &b = At(i);
    const float stride = std::hypot(b.x - a.x, b.y - a.y);
    sumX += stride * (a.x + b.x) * 0.5f;
    sumY += stride * (a.y + b.y) * 0.5f;
    length += stride;
  }
  if (length > 0) {
    mMiddleX = sumX / length;
    mMiddleY = sumY / length;
  } else {
    mMiddleX = At(0).x;
    mMiddleY = At(0).y;
  }
}

void RCircleWay::Judge(float winding) {
  if (!mWrongWay) {
    mFurthest = std::max(mFurthest, winding);
    if (mFurthest - winding < kTurnBackLimit) return;
  } else {
    mFurthest = std::min(mFurthest, winding);
    if (winding - mFurthest < kTurnOnLimit) return;
  }
  mWrongWay = !mWrongWay;
  mFurthest = winding;
}
