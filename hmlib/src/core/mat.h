#pragma once

#include "core/vec.h"

// Float matrices stored row after row. Vectors are rows multiplied from the left (p' = p × M), so A × B
// applies A first, then B. Element (r, c) is row r, column c.
//
// TMat3 holds 2D transforms: the upper-left 2x2 block is the linear part, row 2 holds the translation
// (x, y) in columns 0 and 1, and column 2 is (0, 0, 1). TMat4 holds 3D transforms, the translation in
// row 3, columns 0 to 2; its layout is what OpenGL's fixed-function matrix calls take.

class TMat3 {
 public:
  constexpr TMat3() : mCells{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}
  constexpr TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                  float m22)
      : mCells{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

  float& operator()(int row, int column) { return mCells[row][column]; }
  constexpr float operator()(int row, int column) const { return mCells[row][column]; }
  const float* Data() const { return &mCells[0][0]; }

  TMat3& operator*=(const TMat3& other);

  // These change only the 2x2 linear part; the translation row stays as it is.
  void Scale(float factor);
  void Scale(float sx, float sy);
  void Rotate(float radians);

 private:
  float mCells[3][3];
};

TMat3 operator*(const TMat3& a, const TMat3& b);

// The product of the 2x2 linear parts; elements (0, 2) and (1, 2) are 0, and row 2 is a's (its
// translation, untouched by b).
TMat3 Multiply2x2(const TMat3& a, const TMat3& b);

// The point transform of 2D drawing: p × m, translation included.
inline TVec2 operator*(const TVec2& p, const TMat3& m) {
  return {p.x * m(0, 0) + p.y * m(1, 0) + m(2, 0), p.x * m(0, 1) + p.y * m(1, 1) + m(2, 1)};
}

// Column forms: m × p with p as the column (x, y, 1), and m × v.
inline TVec2 operator*(const TMat3& m, const TVec2& p) {
  return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2), m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2)};
}
inline TVec3 operator*(const TMat3& m, const TVec3& v) {
  return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
          m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

class TMat4 {
 public:
  constexpr TMat4() : mCells{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
  constexpr TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                  float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
      : mCells{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

  float& operator()(int row, int column) { return mCells[row][column]; }
  constexpr float operator()(int row, int column) const { return mCells[row][column]; }
  const float* Data() const { return &mCells[0][0]; }

  // this = this × diag(sx, sy, sz, 1).
  void Scale(float sx, float sy, float sz);
  // this = this × the rotation by the angle about the axis, which is used as given (not normalised).
  void RotateAxis(const TVec3& axis, float radians);
  void RotateY(float radians);
  // Replaces this with a perspective projection that maps depth nearZ to 0 and farZ to 1 after the
  // division by w (w being the input z). The offset moves the centre of projection off the middle of the
  // view; an offset component of magnitude exactly 1 stands for a shift of -10000.
  void OffsetPerspective(float nearZ, float farZ, float fieldOfView, float aspect, const TVec2& offset);

 private:
  float mCells[4][4];
};

TMat4 operator*(const TMat4& a, const TMat4& b);

// The point p with w = 1, transformed without the division by w.
inline TVec3 operator*(const TVec3& p, const TMat4& m) {
  return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
          p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
          p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}

inline TVec4 operator*(const TVec4& v, const TMat4& m) {
  return {v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + v.w * m(3, 0),
          v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + v.w * m(3, 1),
          v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + v.w * m(3, 2),
          v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + v.w * m(3, 3)};
}
