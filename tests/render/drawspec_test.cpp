/*
 * Checks how a draw spec is built from position, alpha, scale and flags, and how a child spec is
 * combined with its parent's. Each spec is built on the stack and its public fields are compared
 * directly, so no renderer or display is needed. Row 2 of the matrix holds the translation.
 */
#include "render/drawspec.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawSpecTest, ConstructorPlacesAndScales) {
  TDrawSpec plain(TVec2(5, 7), 0.5f, 1, 0);
  EXPECT_FLOAT_EQ(plain.mMatrix(0, 0), 1);
  EXPECT_FLOAT_EQ(plain.mMatrix(1, 1), 1);
  EXPECT_FLOAT_EQ(plain.mMatrix(2, 0), 5);
  EXPECT_FLOAT_EQ(plain.mMatrix(2, 1), 7);
  EXPECT_FLOAT_EQ(plain.mAlpha, 0.5f);
  EXPECT_FLOAT_EQ(plain.mColor.red, 1);
  EXPECT_FLOAT_EQ(plain.mColor.alpha, 1);
  EXPECT_EQ(plain.mSourceRect, TRect());
  EXPECT_EQ(plain.mBlendMode, TDrawSpec::kInheritBlendMode);

  TDrawSpec scaled(TVec2(5, 7), 1, 2, 0);
  EXPECT_FLOAT_EQ(scaled.mMatrix(0, 0), 2);
  EXPECT_FLOAT_EQ(scaled.mMatrix(0, 1), 0);
  EXPECT_FLOAT_EQ(scaled.mMatrix(1, 1), 2);
  EXPECT_FLOAT_EQ(scaled.mMatrix(2, 0), 5);
  EXPECT_FLOAT_EQ(scaled.mMatrix(2, 1), 7);
}

TEST(DrawSpecTest, ComposesChildUnderParent) {
  TDrawSpec parent(TVec2(100, 0), 0.5f, 2, TDrawSpec::kMirrorHorizontal | TDrawSpec::kUseCentre);
  parent.mBlendMode = 2;
  TDrawSpec child(TVec2(10, 0), 0.5f, 1, TDrawSpec::kMirrorHorizontal | TDrawSpec::kMirrorVertical);
  child.mCentre = TVec2(3, 4);

  // The x offset becomes 100 + 2 * 10 = 120 and the alpha 0.5 * 0.5 = 0.25. The parent's
  // kUseCentre is not passed on, and its blend mode counts only while the child's is
  // kInheritBlendMode.
  TDrawSpec drawn = child.ComposedWith(parent);
  // The child's offset is scaled by the parent, then moved by it.
  EXPECT_FLOAT_EQ(drawn.mMatrix(2, 0), 120);
  EXPECT_FLOAT_EQ(drawn.mMatrix(0, 0), 2);
  EXPECT_FLOAT_EQ(drawn.mAlpha, 0.25f);
  EXPECT_EQ(drawn.mFlags, unsigned(TDrawSpec::kMirrorVertical));  // two horizontal mirrors cancel
  EXPECT_FLOAT_EQ(drawn.mCentre.x, 3);
  EXPECT_EQ(drawn.mBlendMode, 2);

  child.mBlendMode = 4;
  EXPECT_EQ(child.ComposedWith(parent).mBlendMode, 4);
}

}  // namespace
