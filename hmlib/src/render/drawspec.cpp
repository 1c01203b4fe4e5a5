/*
 * Builds draw specs and composes a child's with its parent's on a copy, leaving both operands
 * unchanged.
 */
#include "render/drawspec.h"

TDrawSpec::TDrawSpec(const TVec2& position, float alpha, float scale, unsigned flags)
    : mAlpha(alpha), mFlags(flags) {
  if (scale != 1.0f) mMatrix.Scale(scale);
  mMatrix(2, 0) = position.x;
  mMatrix(2, 1) = position.y;
}

TDrawSpec TDrawSpec::ComposedWith(const TDrawSpec& parent) const {
  constexpr unsigned kMirrors = kMirrorHorizontal | kMirrorVertical;
  TDrawSpec child = *this;
  child.mMatrix = mMatrix * parent.mMatrix;
  child.mAlpha = mAlpha * parent.mAlpha;
  // Two horizontal mirrors cancel, 1 ^ 1 = 0, while the other bits come from the child.
  child.mFlags = (mFlags & ~kMirrors) | ((mFlags ^ parent.mFlags) & kMirrors);
  if (mBlendMode == kInheritBlendMode) child.mBlendMode = parent.mBlendMode;
  return child;
}
