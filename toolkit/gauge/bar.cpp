/*
 * Draws a gauge as one textured rectangle between a fixed base corner and a corner that moves with
 * the position. Init and SetPos store the position and let UpdateVerts recompute the corners;
 * PostDraw draws whatever was computed last. The texture coordinates follow the corners, so the
 * image is uncovered and not stretched.
 */
#include "toolkit/gauge/bar.h"

#include <algorithm>

#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/texturedata.h"
#include "toolkit/util/util.h"
#include "window/windowstyle.h"

namespace {

// Leaves an unset corner far outside the window.
constexpr double kUnset = -1337;

TVec2 ReadPoint(TWindowStyle& style, const char* x, const char* y) {
  return TVec2(float(style.GetNumber(x, kUnset)), float(style.GetNumber(y, kUnset)));
}

std::shared_ptr<TTexture> ReadTexture(TWindowStyle& style, const char* key) {
  const str name = style.GetString(key, "");
  return name.empty() ? nullptr : TTexture::Get(name, 0);
}

}  // namespace

TWindow* KBarDynamicCreate() {
  return new KBar;
}

void KBar::Init(TWindowStyle& style) {
  KGauge::Init(style);
  mBasePos = ReadPoint(style, "basepos_x", "basepos_y");
  mStartPos = ReadPoint(style, "startpos_x", "startpos_y");
  mEndPos = ReadPoint(style, "endpos_x", "endpos_y");
  mBarTexture = ReadTexture(style, "bar");
  mOverlayTexture = ReadTexture(style, "overlay");
  mPosition = float(style.GetNumber("startpos", 0));
  for (TLitVert& vert : mVerts) vert.diffuse = TColor32(255, 255, 255, 255);
  // Has to come last, as it uses the points, the bar texture and the position read above.
  UpdateVerts();
}

void KBar::SetPos(float position) {
  mPosition = std::clamp(position, 0.0f, 1.0f);
  UpdateVerts();
  RUtil::InvalidateScreen();
}

void KBar::UpdateVerts() {
  const TVec2 current(mStartPos.x + (mEndPos.x - mStartPos.x) * mPosition,
                      mStartPos.y + (mEndPos.y - mStartPos.y) * mPosition);
  // The corners run around the rectangle, as the triangle fan in PostDraw needs; in a crosswise
  // order the shape would fold over itself.
  const TVec2 corners[4] = {mBasePos, TVec2(mBasePos.x, current.y), current, TVec2(current.x, mBasePos.y)};
  // The texture spans the window; its image sits in the top-left part of a possibly larger surface.
  float u = 0, v = 0;
  // Without a texture or a window area the factors stay 0, which avoids a division by zero.
  if (mBarTexture && GetWindowWidth() > 0 && GetWindowHeight() > 0) {
    const TTextureData* data = mBarTexture->GetData();
    // An image 100 wide on a surface of 128 in a window 200 wide gives 100 / 128 / 200, so a
    // corner at x = 200 gets 0.78, the right edge of the image.
    u = float(data->mWidth) / float(data->mSurfaceWidth) / float(GetWindowWidth());
    v = float(data->mHeight) / float(data->mSurfaceHeight) / float(GetWindowHeight());
  }
  for (int i = 0; i < 4; ++i) {
    mVerts[i].pos = TVec3(corners[i].x, corners[i].y, 0);
    mVerts[i].uv = TVec2(corners[i].x * u, corners[i].y * v);
  }
}

void KBar::PostDraw() {
  KGauge::PostDraw();
  TRenderer* renderer = TRenderer::GetInstance();
  if (mBarTexture) {
    TBegin2d scope;
    renderer->SetTexture(mBarTexture);
    TVertexSet set(mVerts, 4);
    renderer->DrawIndexedVertices(TRenderer::kTriangleFan, set, mIndices, 4);
    scope.Done();
  }
  if (mOverlayTexture) {
    TBegin2d scope;
    TDrawSpec spec(TVec2(), 1, 1, TDrawSpec::kUseCentre);
    spec.mCentre = TVec2(0, 0);
    mOverlayTexture->DrawSprite(spec);
    scope.Done();
  }
}
