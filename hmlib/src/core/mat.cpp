/*
 * Implements the matrix products and the transforms built on them. Scaling and rotating multiply
 * the matrix from the right, so they take effect after what it already did. The 2D forms go
 * through Multiply2x2 to spare the translation, while the 4x4 forms use the full product.
 */
#include "core/mat.h"

#include <cmath>

namespace {

template <int N, class Matrix>
Matrix Product(const Matrix& a, const Matrix& b) {
  // Collecting into a separate matrix lets the target also be an operand, as in *this = *this *
  // other.
  Matrix result;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      float sum = 0;
      for (int k = 0; k < N; ++k) sum += a(i, k) * b(k, j);
      result(i, j) = sum;
    }
  }
  return result;
}

// A shift of the centre of projection by the offset o, as a fraction of the view.
float PerspectiveShift(float o) {
  // An offset of 0.5 gives 0.5 / 0.5 = 1 and -0.75 gives -3; at 1 or -1 the division would be by
  // zero.
  const float rest = 1 - std::fabs(o);
  return rest == 0 ? -10000.0f : o / rest;
}

}  // namespace

TMat3 operator*(const TMat3& a, const TMat3& b) {
  return Product<3>(a, b);
}

TMat3& TMat3::operator*=(const TMat3& other) {
  return *this = *this * other;
}

TMat3 Multiply2x2(const TMat3& a, const TMat3& b) {
  TMat3 result;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) result(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j);
    result(i, 2) = 0;
  }
  for (int j = 0; j < 3; ++j) result(2, j) = a(2, j);
  return result;
}

void TMat3::Scale(float factor) {
  Scale(factor, factor);
}

void TMat3::Scale(float sx, float sy) {
  *this = Multiply2x2(*this, TMat3(sx, 0, 0, 0, sy, 0, 0, 0, 1));
}

// With row vectors, a positive quarter turn takes (1, 0) to (0, 1).
void TMat3::Rotate(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  *this = Multiply2x2(*this, TMat3(c, s, 0, -s, c, 0, 0, 0, 1));
}

TMat4 operator*(const TMat4& a, const TMat4& b) {
  return Product<4>(a, b);
}

void TMat4::Scale(float sx, float sy, float sz) {
  *this = *this * TMat4(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
}

// The axis-angle formula yields a pure rotation only for an axis of length 1; another length also
// distorts.
void TMat4::RotateAxis(const TVec3& axis, float radians) {
  const float s = std::sin(radians), c = std::cos(radians), t = 1 - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  const TMat4 rotation(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,  //
                       t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,  //
                       t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,  //
                       0, 0, 0, 1);
  *this = *this * rotation;
}

void TMat4::RotateY(float radians) {
  RotateAxis(TVec3(0, 1, 0), radians);
}

void TMat4::OffsetPerspective(float nearZ, float farZ, float fieldOfView, float aspect, const TVec2& offset) {
  // The cotangent of half the vertical angle, 1 at 90 degrees; an angle of 0 would divide by zero.
  const float k = std::cos(fieldOfView / 2) / std::sin(fieldOfView / 2);
  // With nearZ 1 and farZ 5 this is 1.25: z = 1 gives 1.25 - 1.25 = 0, and z = 5 gives (6.25 -
  // 1.25) / 5 = 1. The shifts below also multiply z, so after the division by w they are the same
  // at every depth.
  const float depth = farZ / (farZ - nearZ);
  *this = TMat4(k / aspect, 0, 0, 0,  //
                0, k, 0, 0,           //
                PerspectiveShift(offset.x), PerspectiveShift(offset.y), depth, 1, 0, 0, -nearZ * depth, 0);
}
