/*
 * Draws the part of a picture that the needle has passed, as a triangle fan around the dial's
 * centre. PostChildrenInit builds the vertices and indices and takes the starting angle. After
 * that SetPos moves the end angle and has UpdateSegments rewrite the rim, and PostDraw draws the
 * number of triangles left in mUsedSegments.
 */
#include "game/activity/sweepdial.h"

#include <algorithm>
#include <cmath>

#include "render/renderer.h"
#include "render/texture.h"
#include "render/texturedata.h"
#include "window/windowstyle.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
// The sweep runs this far past the needle, so the needle never stands on its edge.
constexpr float kOvershoot = 0.09817477f;
constexpr int kMaxSegments = 4096;
}  // namespace

TWindow* KSweepDialDynamicCreate() {
  return new KSweepDial;
}

void KSweepDial::PostChildrenInit(TWindowStyle& style) {
  mWidth = GetWindowWidth();
  mHeight = GetWindowHeight();
  const str sweep = style.GetString("sweep", "");
  mSweep = sweep.empty() ? nullptr : TTexture::Get(sweep, 0);
  // At least one triangle and the vertex that ends it; the indices are 16 bits.
  mNumSegments = std::clamp(style.GetInt("numsegments", mNumSegments), 2, kMaxSegments);
  mAspect = mWidth > 0 ? float(mHeight) / float(mWidth) : 1;
  mUsedSegments = 0;
  // The start stays at the needle's angle of this moment; later calls of SetPos move the end
  // alone.
  mStartAngle = mEndAngle = GetAngle();
  mVerts.assign(size_t(mNumSegments) + 1, TLitVert());
  for (TLitVert& vert : mVerts) vert.diffuse = TColor32(255, 255, 255, 255);
  mIndices.clear();
  for (int i = 0; i < mNumSegments; ++i) {
    mIndices.push_back(static_cast<unsigned short>(mNumSegments));
    mIndices.push_back(static_cast<unsigned short>(i));
    mIndices.push_back(static_cast<unsigned short>(i + 1));
  }
  TLitVert& middle = mVerts[size_t(mNumSegments)];
  middle.pos = TVec3(float(mCenterX), float(mCenterY), 0);
  middle.uv = WindowToTexture(TVec2(float(mCenterX), float(mCenterY)));
  // Set once the vertices exist: before that, SetPos records the angle and leaves them alone.
  mReady = true;
  SetPos(GetPos());
  KDial::PostChildrenInit(style);
}

void KSweepDial::SetPos(float position) {
  KDial::SetPos(position);
  mEndAngle = GetAngle();
  if (mReady) UpdateSegments();
}

void KSweepDial::UpdateSegments() {
  const float from = std::min(mStartAngle, mEndAngle);
  const float limit = std::max(mStartAngle, mEndAngle) + kOvershoot;
  const float step = kTwoPi / float(mNumSegments);
  int n = 0;
  auto rim = [&](int index, float theta) {
    const TVec2 at = ThetaToWindow(theta);
    mVerts[size_t(index)].pos = TVec3(at.x, at.y, 0);
    mVerts[size_t(index)].uv = WindowToTexture(at);
  };
  // Points one step apart, then a last one exactly on the limit. With 32 segments, a sweep from 0
  // to a quarter turn has a step of 0.196 and a limit of 1.669, so 9 points and the last one make
  // 9 triangles. Stopping at mNumSegments - 1 keeps the last point from overwriting the centre.
  for (float theta = from; (theta < limit || n == 0) && n < mNumSegments - 1; theta += step) rim(n++, theta);
  rim(n, limit);
  mUsedSegments = n;
}

TVec2 KSweepDial::ThetaToWindow(float theta) const {
  // The distances to the window's edges, as long as the dial's centre is the window's centre.
  const float cx = float(mCenterX), cy = float(mCenterY);
  const float s = std::sin(theta);
  if (s == 0) return TVec2(cx, 0);
  // The ray's fall per unit to the right, with y downwards. A window of 200 by 100 has the aspect
  // 0.5; an eighth of a turn gives t = -1, below -0.5, so the ray leaves through the top at x =
  // 100 + 50 = 150.
  const float t = -std::cos(theta) / s;
  const float a = mAspect;
  if (s > 0) {
    if (t >= -a && t < a) return TVec2(float(mWidth), cy + t * cx);
    if (t >= a) return TVec2(cx + cy / t, float(mHeight));
    return TVec2(cx - cy / t, 0);
  }
  if (t > -a && t <= a) return TVec2(0, cy - t * cx);
  if (t <= -a) return TVec2(cx + cy / t, float(mHeight));
  return TVec2(cx - cy / t, 0);
}

TVec2 KSweepDial::WindowToTexture(const TVec2& point) const {
  if (mWidth <= 0 || mHeight <= 0) return TVec2(0, 0);
  // The picture sits in the top-left part of a texture surface that may be larger.
  float u = 1, v = 1;
  if (mSweep) {
    const TTextureData* data = mSweep->GetData();
    u = float(data->mWidth) / float(data->mSurfaceWidth);
    v = float(data->mHeight) / float(data->mSurfaceHeight);
  }
  // A picture 200 wide on a surface 256 wide ends at u = 0.78, so the window's right edge maps
  // there and not to 1.
  return TVec2(point.x / float(mWidth) * u, point.y / float(mHeight) * v);
}

void KSweepDial::PostDraw() {
  if (mSweep && GetPos() != 0 && mUsedSegments > 0) {
    const uint8_t alpha = uint8_t(std::lround(GetAlpha() * 255));
    for (TLitVert& vert : mVerts) vert.diffuse = TColor32(255, 255, 255, alpha);
    TRenderer* renderer = TRenderer::GetInstance();
    TBegin2d scope;
    renderer->SetTexture(mSweep);
    renderer->DrawIndexedVertices(TRenderer::kTriangleList,
                                  TVertexSet(mVerts.data(), unsigned(mVerts.size())), mIndices.data(),
                                  unsigned(mUsedSegments) * 3);
    scope.Done();
  }
  KDial::PostDraw();
}
