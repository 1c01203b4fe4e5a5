/*
 * Checks vector arithmetic, conversion between sizes, and length with normalizing. Small whole
 * numbers are exact in float, so most of those results are compared directly, while lengths and
 * normalized values allow for rounding.
 */
#include "core/vec.h"

#include <gtest/gtest.h>

namespace {

TEST(VecTest, Arithmetic) {
  TVec2 a(1, 2);
  const TVec2 b(3, -4);
  EXPECT_FLOAT_EQ(DotProduct(a, b), -5);
  const TVec2 sum = a + b, difference = a - b, scaled = 2 * a, negated = -b;
  EXPECT_EQ(sum.x, 4);
  EXPECT_EQ(sum.y, -2);
  EXPECT_EQ(difference.x, -2);
  EXPECT_EQ(difference.y, 6);
  EXPECT_EQ(scaled.x, 2);
  EXPECT_EQ(scaled.y, 4);
  EXPECT_EQ(negated.x, -3);
  EXPECT_EQ(negated.y, 4);
  a += b;
  a *= 0.5f;
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.y, -1);
}

TEST(VecTest, WideningAndNarrowing) {
  const TVec3 fromVec2(TVec2(1, 2), 3);
  const TVec4 fromVec3(fromVec2, 4);
  // Narrowing drops w without dividing by it, so z stays 3 although w is 4.
  const TVec3 dropped(fromVec3);
  EXPECT_EQ(fromVec3.x, 1);
  EXPECT_EQ(fromVec3.y, 2);
  EXPECT_EQ(fromVec3.z, 3);
  EXPECT_EQ(fromVec3.w, 4);
  EXPECT_EQ(dropped.z, 3);
  const TVec3 negated = -dropped;
  EXPECT_EQ(negated.x, -1);
  EXPECT_EQ(negated.z, -3);
}

// The length is that of the vector before normalizing.
struct NormalizeCase {
  TVec2 in, out;
  float length;
};

TEST(VecTest, LengthAndNormalize) {
  const NormalizeCase cases[] = {
      {{0, 0}, {0, 0}, 0},
      {{3, 4}, {0.6f, 0.8f}, 5},
      {{0, -2}, {0, -1}, 2},
      {{1e-30f, 0}, {1e-30f, 0}, 0},  // the square underflows: left alone, not divided by 0
  };
  for (const auto& t : cases) {
    // Works on a copy, because Normalize changes the vector and the messages print the original
    // input.
    TVec2 v = t.in;
    EXPECT_FLOAT_EQ(v.Length(), t.length) << t.in.x << ", " << t.in.y;
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, t.out.x) << t.in.x << ", " << t.in.y;
    EXPECT_FLOAT_EQ(v.y, t.out.y) << t.in.x << ", " << t.in.y;
  }
}

}  // namespace
