#pragma once

#include <algorithm>
#include <cstdint>

// Integer points and rectangles in window coordinates: x to the right, y downwards. A rectangle's right
// and bottom edges are exclusive, so it is empty when right <= left or bottom <= top.

struct TPoint {
  int32_t x = 0, y = 0;

  constexpr TPoint() = default;
  constexpr TPoint(int32_t x, int32_t y) : x(x), y(y) {}

  friend constexpr bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

template <class Coord>
struct TRectOf {
  Coord left = 0, top = 0, right = 0, bottom = 0;

  constexpr TRectOf() = default;
  constexpr TRectOf(Coord left, Coord top, Coord right, Coord bottom)
      : left(left), top(top), right(right), bottom(bottom) {}

  constexpr Coord Width() const { return right - left; }
  constexpr Coord Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  // Left and top edges are inside, right and bottom ones outside.
  constexpr bool Contains(const TPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }

  // Sets this to the smallest rectangle holding both; empty rectangles take part like any other. This
  // may be a or b.
  void Union(const TRectOf& a, const TRectOf& b) {
    *this = TRectOf(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
  }
  // Sets this to the overlap of a and b, which may be empty. This may be a or b.
  void Intersect(const TRectOf& a, const TRectOf& b) {
    *this = TRectOf(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom));
  }

  friend constexpr bool operator==(const TRectOf& a, const TRectOf& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend constexpr bool operator!=(const TRectOf& a, const TRectOf& b) { return !(a == b); }
};

using TRect = TRectOf<int32_t>;
// The clipping and viewport rectangle handed to the renderer.
using TURect = TRectOf<uint32_t>;

// Callers hand negative coordinates through the unsigned rectangle; they count as negative.
inline TRect ToSigned(const TURect& r) {
  return TRect(int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom));
}
