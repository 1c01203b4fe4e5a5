#pragma once

#include <memory>

#include "core/vec.h"
#include "render/vertexset.h"
#include "toolkit/gauge/gauge.h"

class TTexture;
class KBar;
TWindow* KBarDynamicCreate();

// A bar gauge: the rectangle between a base point and a point that moves from a start point toward an
// end point uncovers the matching part of the bar texture, which spans the whole window; an overlay
// image is drawn over it from the window's corner.
class KBar : public KGauge {
  HM_CREATABLE_WINDOW(KBar, KGauge)

 public:
  // Reads the three points ("basepos_x", ... "endpos_y"), "bar", "overlay" and the unclamped
  // "startpos".
  void Init(TWindowStyle& style) override;
  void PostDraw() override;
  // Clamps to 0..1.
  void SetPos(float position) override;
  float GetPos() override { return mPosition; }
  // Places the four corners for the current position.
  void UpdateVerts();

  const TLitVert* GetVerts() const { return mVerts; }

 protected:
  // The game's bars ease the drawn position themselves and rebuild the corners with UpdateVerts.
  TVec2 mBasePos, mStartPos, mEndPos;
  std::shared_ptr<TTexture> mBarTexture;
  std::shared_ptr<TTexture> mOverlayTexture;
  float mPosition = 0;
  TLitVert mVerts[4];
  unsigned short mIndices[4] = {0, 1, 2, 3};
};
