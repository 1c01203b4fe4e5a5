#pragma once

#include "core/color.h"
#include "core/mat.h"
#include "core/rect.h"
#include "core/vec.h"

// How a texture or sprite is drawn: transform, origin, colour, alpha, source rectangle, flips and blend
// mode.
struct TDrawSpec {
  // Bits of mFlags.
  enum : unsigned {
    kMirrorHorizontal = 1,
    kMirrorVertical = 2,
    kUseSourceRect = 4,  // draw only mSourceRect, else the whole image
    kUseCentre = 8,      // mCentre lies at the origin, else the image is centred on it
  };
  static constexpr int kInheritBlendMode = -1;

  // Identity scaled by scale (unless exactly 1), translated to position; white, whole image.
  TDrawSpec(const TVec2& position, float alpha, float scale, unsigned flags);

  // The spec a sprite tree draws a child with: the child's transform first, then the parent's; alphas
  // multiply; flips combine by exclusive or; the rest is the child's, the blend mode inherited when the
  // child's is kInheritBlendMode.
  TDrawSpec ComposedWith(const TDrawSpec& parent) const;

  TMat3 mMatrix;  // row 2 holds the translation
  TVec2 mCentre;
  TColor mColor{1, 1, 1, 1};  // multiplies the texture
  float mAlpha;
  TRect mSourceRect;
  unsigned mFlags;
  int mBlendMode = kInheritBlendMode;  // a TRenderer::EBlendMode, or kInheritBlendMode
};
