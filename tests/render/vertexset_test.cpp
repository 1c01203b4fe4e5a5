/*
 * Checks how CreateVertsFromRect turns four corners, two texture corners, a matrix and a colour
 * into vertices ready to draw, and how TVertexSet labels a vertex array by its type. The corner
 * array is both input and output, so its contents after a call are checked as well.
 */
#include "render/vertexset.h"

#include <gtest/gtest.h>

namespace {

TEST(CreateVertsFromRectTest, PlacesTheQuadWithDepthAndTextureCorners) {
  TVec2 corners[4] = {{0, 0}, {32, 0}, {32, 16}, {0, 16}};
  const TVec2 texCorners[2] = {{0, 0}, {0.5f, 0.25f}};
  TTransformedLitVert out[4];
  CreateVertsFromRect(TVec2(10, 20), out, corners, texCorners, TMat3(), 1.0f, TColor(1, 1, 1, 1));

  // Corners run clockwise on screen from the top left, and the two opposite texture corners are
  // spread over all four: the second vertex takes u from one and v from the other.
  const float expected[4][4] = {{10, 20, 0, 0}, {42, 20, 0.5f, 0}, {42, 36, 0.5f, 0.25f}, {10, 36, 0, 0.25f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(out[i].pos.x, expected[i][0]);
    EXPECT_FLOAT_EQ(out[i].pos.y, expected[i][1]);
    EXPECT_FLOAT_EQ(out[i].pos.z, 0.1f);
    EXPECT_FLOAT_EQ(out[i].w, 0.5f);
    EXPECT_FLOAT_EQ(out[i].uv.x, expected[i][2]);
    EXPECT_FLOAT_EQ(out[i].uv.y, expected[i][3]);
    EXPECT_EQ(out[i].diffuse, TColor32(255, 255, 255, 255));
    EXPECT_EQ(out[i].specular, TColor32(0, 0, 0, 255));
  }
}

TEST(CreateVertsFromRectTest, TransformsTheCallersCornersInPlace) {
  TVec2 corners[4] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
  const TVec2 texCorners[2] = {{0, 0}, {1, 1}};
  TMat3 matrix;
  matrix.Scale(2);
  // Row 2 holds the translation, set after scaling and so not itself scaled: corner (2, 1) becomes
  // (2 * 2 + 5, 1 * 2) = (9, 2).
  matrix(2, 0) = 5;
  TTransformedLitVert out[4];
  CreateVertsFromRect(TVec2(), out, corners, texCorners, matrix, 1.0f, TColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(corners[2].x, 9);
  EXPECT_FLOAT_EQ(corners[2].y, 2);
  EXPECT_FLOAT_EQ(out[2].pos.x, 9);
}

TEST(CreateVertsFromRectTest, LimitsAlphaButWrapsColourChannels) {
  struct Case {
    float alpha;
    TColor color;
    TColor32 expected;
  };
  // Alpha is limited before conversion, so 1.2 gives 255 and -0.1 gives 0. Colour is not: 1.5 *
  // 255 = 382 wraps to 382 - 256 = 126. Fractions are cut off, so 127.5 becomes 127.
  const Case cases[] = {
      {1.2f, TColor(0, 0, 0, 1), TColor32(0, 0, 0, 255)},
      {-0.1f, TColor(0, 0, 0, 1), TColor32(0, 0, 0, 0)},
      {0.5f, TColor(1.5f, 0.5f, 0, 1), TColor32(126, 127, 0, 127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    TVec2 corners[4];
    const TVec2 texCorners[2];
    TTransformedLitVert out[4];
    CreateVertsFromRect(TVec2(), out, corners, texCorners, TMat3(), c.alpha, c.color);
    EXPECT_EQ(out[0].diffuse, c.expected);
  }
}

TEST(VertexSetTest, KindFollowsTheVertexTypeAndCountCanChange) {
  TLitVert lit[3];
  TTransformedLitVert transformed[2];
  TPreScaledTransformedLitVert preScaled[1];
  TVertexSet a(lit, 3), b(transformed, 2), c(preScaled, 1);
  EXPECT_EQ(a.GetKind(), TVertexSet::kLit);
  EXPECT_EQ(b.GetKind(), TVertexSet::kTransformed);
  EXPECT_EQ(c.GetKind(), TVertexSet::kPreScaled);
  // The set points at the caller's array rather than a copy, so the array must outlive it.
  EXPECT_EQ(a.GetVertices(), lit);
  a.SetCount(0);
  EXPECT_EQ(a.GetCount(), 0u);
}

}  // namespace
