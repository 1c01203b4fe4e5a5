/*
 * Checks rectangles given as left, top, right and bottom, whose Intersect and Union store their
 * result in the object they are called on. Tables run through a fresh rectangle first, then one
 * object serves as operand and result at once.
 */
#include "core/rect.h"

#include <gtest/gtest.h>

#include <ostream>

// Outside the unnamed namespace so that argument-dependent lookup from the test library's
// templates finds it and failures print the edges.
std::ostream& operator<<(std::ostream& out, const TRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

struct RectCase {
  TRect a, b, expected;
  bool empty;
};

TEST(RectTest, Intersect) {
  const RectCase cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, true},  // touching edges
      {{0, 0, 10, 10}, {5, -5, 8, 20}, {5, 0, 8, 10}, false},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, false},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {20, 20, 10, 10}, true},  // apart: inverted
  };
  for (const auto& t : cases) {
    TRect r;
    r.Intersect(t.a, t.b);
    EXPECT_EQ(r, t.expected) << t.a << " & " << t.b;
    EXPECT_EQ(r.IsEmpty(), t.empty) << r;
  }
  // The result may also be either operand, so its old edges must be read before they are lost.
  TRect aliased(0, 0, 10, 10);
  aliased.Intersect(aliased, {5, 5, 15, 15});
  EXPECT_EQ(aliased, TRect(5, 5, 10, 10));
  aliased.Intersect({0, 0, 7, 7}, aliased);
  EXPECT_EQ(aliased, TRect(5, 5, 7, 7));
}

TEST(RectTest, Union) {
  const RectCase cases[] = {
      {{0, 0, 1, 1}, {5, 5, 6, 6}, {0, 0, 6, 6}, false},
      {{2, 2, 4, 4}, {0, 3, 3, 9}, {0, 2, 4, 9}, false},
      {{0, 0, 0, 0}, {5, 5, 6, 6}, {0, 0, 6, 6}, false},  // an empty rectangle still takes part
      {{-3, -3, -1, -1}, {1, 1, 2, 2}, {-3, -3, 2, 2}, false},
  };
  // The smaller left and top and the larger right and bottom win: the second case gives min(2, 0)
  // = 0 and max(4, 3) = 4 across.
  for (const auto& t : cases) {
    TRect r;
    r.Union(t.a, t.b);
    EXPECT_EQ(r, t.expected) << t.a << " | " << t.b;
  }
  TRect aliased(0, 0, 1, 1);
  aliased.Union(aliased, {5, 5, 6, 6});
  EXPECT_EQ(aliased, TRect(0, 0, 6, 6));
  aliased.Union({-1, 2, 3, 4}, aliased);
  EXPECT_EQ(aliased, TRect(-1, 0, 6, 6));
}

TEST(RectTest, Emptiness) {
  EXPECT_TRUE(TRect().IsEmpty());
  EXPECT_TRUE(TRect(5, 0, 5, 10).IsEmpty());
  EXPECT_TRUE(TRect(0, 5, 10, 4).IsEmpty());
  EXPECT_FALSE(TRect(-2, -2, -1, -1).IsEmpty());
  EXPECT_EQ(TRect(-2, 3, 5, 4).Width(), 7);
  EXPECT_EQ(TRect(-2, 3, 5, 4).Height(), 1);
}

TEST(RectTest, UnsignedRectangles) {
  TURect clip;
  clip.Intersect(TURect(0, 0, 800, 600), TURect(700, 500, 900, 700));
  EXPECT_EQ(clip, TURect(700, 500, 800, 600));
  // Left and right both become 700, and zero width is empty.
  clip.Intersect(clip, TURect(0, 0, 700, 600));
  EXPECT_TRUE(clip.IsEmpty());
}

}  // namespace
