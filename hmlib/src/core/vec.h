/*
 * Defines small vector types passed and returned by value, with arithmetic for the two-component
 * one and constructors that widen or narrow between sizes. Apart from Length and Normalize, the
 * code is inline here.
 */
#pragma once

// Float vectors of two, three and four components: plain values, zero when default-constructed.

struct TVec2 {
  float x = 0, y = 0;

  constexpr TVec2() = default;
  constexpr TVec2(float x, float y) : x(x), y(y) {}

  TVec2& operator+=(const TVec2& other) {
    x += other.x;
    y += other.y;
    return *this;
  }
  TVec2& operator*=(float factor) {
    x *= factor;
    y *= factor;
    return *this;
  }
  constexpr TVec2 operator-() const { return {-x, -y}; }

  float Length() const;
  // Scales to unit length; a vector of length exactly 0 stays as it is.
  void Normalize();
};

constexpr TVec2 operator+(const TVec2& a, const TVec2& b) {
  return {a.x + b.x, a.y + b.y};
}
constexpr TVec2 operator-(const TVec2& a, const TVec2& b) {
  return {a.x - b.x, a.y - b.y};
}
constexpr TVec2 operator*(const TVec2& v, float factor) {
  return {v.x * factor, v.y * factor};
}
constexpr TVec2 operator*(float factor, const TVec2& v) {
  return v * factor;
}
// Zero for perpendicular vectors, and the squared length when both are the same: (3, 4) with
// itself gives 25.
constexpr float DotProduct(const TVec2& a, const TVec2& b) {
  return a.x * b.x + a.y * b.y;
}

// Declared ahead because TVec3 and TVec4 each have a constructor taking the other.
struct TVec4;

struct TVec3 {
  float x = 0, y = 0, z = 0;

  constexpr TVec3() = default;
  constexpr TVec3(float x, float y, float z) : x(x), y(y), z(z) {}
  constexpr TVec3(const TVec2& v, float z) : x(v.x), y(v.y), z(z) {}
  // Drops w.
  constexpr explicit TVec3(const TVec4& v);

  constexpr TVec3 operator-() const { return {-x, -y, -z}; }
};

struct TVec4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr TVec4() = default;
  constexpr TVec4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  constexpr TVec4(const TVec3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
};

// Defined down here because reading v's members needs the complete TVec4.
constexpr TVec3::TVec3(const TVec4& v) : x(v.x), y(v.y), z(v.z) {}
