/*
 * Checks the 3x3 and 4x4 matrices, mainly the order in which transforms combine. Points are row
 * vectors on the left of the matrix and the translation sits in the last row, so the left factor
 * of a product acts first. Most cases push a point through a matrix and compare it with a result
 * worked out by hand.
 */
#include "core/mat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 1e-5f;

void ExpectNear(const TVec2& actual, const TVec2& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

void ExpectNear(const TVec3& actual, const TVec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Serves both matrix sizes, so the caller passes the number of rows. Compares by relative float
// precision, unlike the fixed tolerance used for vectors.
template <class Matrix>
void ExpectSame(const Matrix& actual, const Matrix& expected, int size) {
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) EXPECT_FLOAT_EQ(actual(r, c), expected(r, c)) << r << ", " << c;
  }
}

TMat3 Translation(float x, float y) {
  return TMat3(1, 0, 0, 0, 1, 0, x, y, 1);
}

TEST(Mat3Test, RotateAndScaleKeepTheTranslation) {
  TMat3 m = Translation(5, 7);
  m.Rotate(kPi / 2);
  // The point turns to (0, 1) and then moves by (5, 7). A full product would have turned the
  // translation as well.
  ExpectNear(TVec2(1, 0) * m, TVec2(5, 8));
  m.Scale(2, 3);
  EXPECT_EQ(m(2, 0), 5);
  EXPECT_EQ(m(2, 1), 7);
  EXPECT_EQ(m(2, 2), 1);
  // Rotation first, then the scale, then the translation.
  ExpectNear(TVec2(1, 0) * m, TVec2(5, 10));
  m.Scale(0.5f);
  ExpectNear(TVec2(1, 0) * m, TVec2(5, 8.5f));

  TMat3 rotation;
  rotation.Rotate(kPi / 2);
  ExpectNear(TVec2(1, 0) * rotation, TVec2(0, 1));
}

TEST(Mat3Test, ProductAppliesTheLeftMatrixFirst) {
  TMat3 scale;
  scale.Scale(2);
  const TVec2 p(1, 1);
  // Moved first, (1, 1) becomes (4, 1) and doubles to (8, 2); scaled first, it becomes (2, 2) and
  // moves to (5, 2).
  ExpectNear(p * (Translation(3, 0) * scale), TVec2(8, 2));
  ExpectNear(p * (scale * Translation(3, 0)), TVec2(5, 2));

  const TMat3 a(1, 2, 3, 4, 5, 6, 7, 8, 9), b(9, 8, 7, 6, 5, 4, 3, 2, 1);
  ExpectSame(a * b, TMat3(30, 24, 18, 84, 69, 54, 138, 114, 90), 3);
  TMat3 inPlace = a;
  // Would differ from the product if elements already overwritten were read again.
  inPlace *= b;
  ExpectSame(inPlace, a * b, 3);
}

TEST(Mat3Test, Multiply2x2KeepsTheFirstTranslationOnly) {
  const TMat3 a(1, 2, 3, 4, 5, 6, 7, 8, 9), b(9, 8, 7, 6, 5, 4, 3, 2, 1);
  // Only the upper left 2x2 parts are multiplied, for example 1*9 + 2*6 = 21. The third column
  // becomes 0 there, and the last row is taken from a unchanged.
  ExpectSame(Multiply2x2(a, b), TMat3(21, 18, 0, 66, 57, 0, 7, 8, 9), 3);
}

TEST(Mat3Test, ColumnForms) {
  const TMat3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
  // With the matrix on the left, rows meet the vector and a 2D point counts as having a third
  // component of 1: 1 - 2 + 3 = 2.
  ExpectNear(m * TVec2(1, -1), TVec2(2, 5));
  ExpectNear(m * TVec3(1, 0, -1), TVec3(-2, -2, -2));
}

TEST(Mat4Test, PointsAndRowVectors) {
  const TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  // The result isn't divided by its fourth component, which would be 4 - 12 + 16 = 8 here.
  ExpectNear(TVec3(1, 0, -1) * m, TVec3(5, 6, 7));  // w = 1: row 3 added
  // With w = 2 the last row counts twice: 1 - 9 + 26 = 18.
  const TVec4 v = TVec4(1, 0, -1, 2) * m;
  EXPECT_FLOAT_EQ(v.x, 18);
  EXPECT_FLOAT_EQ(v.y, 20);
  EXPECT_FLOAT_EQ(v.z, 22);
  EXPECT_FLOAT_EQ(v.w, 24);
  ExpectSame(m * TMat4(), m, 4);
  ExpectSame(TMat4() * m, m, 4);
}

struct RotateCase {
  TVec3 axis;
  float radians;
  TVec3 point, expected;
};

TEST(Mat4Test, RotateAxis) {
  const RotateCase cases[] = {
      {{0, 0, 1}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, kPi / 2, {1, 0, 0}, {0, 0, -1}},
      {{1, 0, 0}, kPi / 2, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 2}, kPi, {0, 0, 1}, {0, 0, 7}},  // the axis is not normalised
  };
  for (const auto& t : cases) {
    TMat4 m;
    // In the last case the axis length enters squared: cos + (1 - cos) * 2 * 2 = -1 + 8 = 7.
    m.RotateAxis(t.axis, t.radians);
    ExpectNear(t.point * m, t.expected);
  }
}

TEST(Mat4Test, ScaleAndRotateYComposeAfterTheMatrix) {
  TMat4 m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);  // translation (1, 2, 3)
  // Unlike the 3x3 calls, these also transform the translation already in the matrix.
  m.RotateY(kPi);
  m.Scale(1, 1, -1);
  // Translated, turned half about y, then z mirrored.
  ExpectNear(TVec3(1, 0, 0) * m, TVec3(-2, 2, 3));
}

TEST(Mat4Test, OffsetPerspective) {
  const float nearZ = 1, farZ = 101;
  TMat4 m(2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2);  // replaced entirely
  m.OffsetPerspective(nearZ, farZ, kPi / 2, 2, TVec2(0.5f, -0.5f));
  // A right angle of view gives a scale of 1 in y, halved in x by the aspect of 2. Depth uses 101
  // / (101 - 1) = 1.01.
  ExpectSame(m, TMat4(0.5f, 0, 0, 0, 0, 1, 0, 0, 1, -1, 1.01f, 1, 0, 0, -1.01f, 0), 4);
  for (float z : {nearZ, farZ}) {
    const TVec4 projected = TVec4(0, 0, z, 1) * m;
    EXPECT_FLOAT_EQ(projected.w, z);
    // After the division by w, depth runs from 0 at the near plane, (1.01 - 1.01) / 1, to 1 at the
    // far one, (102.01 - 1.01) / 101.
    EXPECT_NEAR(projected.z / projected.w, z == nearZ ? 0 : 1, kTolerance);
  }
  for (float offset : {1.0f, -1.0f}) {
    m.OffsetPerspective(nearZ, farZ, kPi / 2, 1, TVec2(offset, offset));
    // At an offset of 1 or -1 both entries take this fixed value, with the same sign either way.
    EXPECT_EQ(m(2, 0), -10000);
    EXPECT_EQ(m(2, 1), -10000);
  }
}

}  // namespace
