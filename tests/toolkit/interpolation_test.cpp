#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/util/catmullrom.h"
#include "toolkit/util/interpolate.h"

namespace {

// The scale curve of the game's shape particles.
CatmullRom StarmapCurve() {
  const float values[] = {0.1f, 0.8f, 0.1f};
  const float durations[] = {0.5f, 0.5f, 0};
  return CatmullRom(3, values, durations);
}

TEST(CatmullRom, PassesThroughItsKeysAndHoldsTheLastOne) {
  const CatmullRom curve = StarmapCurve();
  struct Case {
    float t, value;
  };
  for (const Case& c : {Case{0, 0.1f}, Case{0.25f, 0.45f}, Case{0.5f, 0.8f}, Case{0.75f, 0.45f},
                        Case{1, 0.1f}, Case{1.5f, 0.1f}, Case{100, 0.1f}}) {
    EXPECT_NEAR(curve.GetValue(c.t), c.value, 1e-6) << "t = " << c.t;
  }
}

TEST(CatmullRom, FindsTheSegmentAndItsHermiteWeights) {
  const CatmullRom curve = StarmapCurve();
  uint16_t segment;
  TVec4 basis;
  curve.GetTimeTrans(0.25f, &segment, &basis);
  EXPECT_EQ(segment, 0);
  EXPECT_FLOAT_EQ(basis.x, 0.5f);
  EXPECT_FLOAT_EQ(basis.y, 0.5f);
  EXPECT_FLOAT_EQ(basis.z, 0.125f);
  EXPECT_FLOAT_EQ(basis.w, -0.125f);
  curve.GetTimeTrans(0.6f, &segment, &basis);
  EXPECT_EQ(segment, 1);
  curve.GetTimeTrans(7, &segment, &basis);
  EXPECT_EQ(segment, 2);
}

TEST(CatmullRom, TangentsWeighEachDifferenceByTheOppositeSegment) {
  const float values[] = {0, 1, 4, 4};
  const float durations[] = {1, 3, 1, 0};
  const CatmullRom curve(4, values, durations);
  EXPECT_EQ(curve.GetSlope(0), 0);
  // (1 - 0) × 3/4 + (4 - 1) × 1/4
  EXPECT_FLOAT_EQ(curve.GetSlope(1), 1.5f);
  // (4 - 1) × 1/4 + (4 - 4) × 3/4
  EXPECT_FLOAT_EQ(curve.GetSlope(2), 0.75f);
  EXPECT_EQ(curve.GetSlope(3), 0);
  // Halfway through the middle segment: weights (0.5, 0.5, 0.125, -0.125).
  EXPECT_FLOAT_EQ(curve.GetValue(2.5f), 0.5f * 1 + 0.5f * 4 + 0.125f * 1.5f - 0.125f * 0.75f);
}

TEST(CatmullRom, EdgesOfTheTimeRange) {
  const CatmullRom curve = StarmapCurve();
  // Before the start the first segment's cubic goes on: u = -0.5 weighs the start value 0 and the end
  // value 1 (the tangents there are 0), and u = -1 weighs them -4 and 5.
  EXPECT_NEAR(curve.GetValue(-0.25f), 0.8f, 1e-6);
  EXPECT_NEAR(curve.GetValue(-0.5f), -4 * 0.1f + 5 * 0.8f, 1e-5);

  const float one[] = {0.7f};
  const float oneDuration[] = {2};
  const CatmullRom single(1, one, oneDuration);
  for (float t : {-1.0f, 0.0f, 1.0f, 5.0f}) EXPECT_FLOAT_EQ(single.GetValue(t), 0.7f) << t;
}

TEST(CatmullRom, SegmentsOfNoDurationGiveNumbers) {
  // A segment of no duration is never chosen inside the curve.
  const float values[] = {0, 1, 2, 3};
  const float durations[] = {1, 0, 1, 0};
  const CatmullRom curve(4, values, durations);
  uint16_t segment;
  TVec4 basis;
  curve.GetTimeTrans(1, &segment, &basis);
  EXPECT_EQ(segment, 0);
  curve.GetTimeTrans(1.5f, &segment, &basis);
  EXPECT_EQ(segment, 2);

  // Two in a row leave the key between them without a tangent, and a first one of no duration stands
  // at its value.
  const float flat[] = {0, 0, 0, 1};
  const CatmullRom zeros(4, values, flat);
  for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) EXPECT_FALSE(std::isnan(zeros.GetValue(t))) << t;
  EXPECT_EQ(zeros.GetSlope(1), 0);
  EXPECT_EQ(zeros.GetValue(0), 0);
}

TEST(LinearInterpolate, RampsEachValueAndLimitsTheTime) {
  const float start[] = {0, 10, -1};
  const float end[] = {1, 20, 1};
  KLinearInterpolate ramps(3, start, end);
  EXPECT_FLOAT_EQ(ramps.GetValue(1, 0.25f), 12.5f);
  struct Case {
    float t;
    std::vector<float> values;
  };
  for (const Case& c : {Case{0.5f, {0.5f, 15, 0}}, Case{1.7f, {1, 20, 1}}, Case{-0.2f, {0, 10, -1}}}) {
    std::vector<float> out(3);
    ramps.GetValue(out.data(), c.t);
    EXPECT_EQ(out, c.values) << "t = " << c.t;
  }
}

}  // namespace
