/*
 * Keeps the colours, line batch and output target that glyph drawing rests on. Start sets the
 * origin and locks a texture target if there is one; AddLine then gathers lines as vertex pairs,
 * each with its own colour. Flush sends them to the renderer when mTarget is empty and otherwise
 * blends them into the locked pixels. Line positions already include the calibrated offsets, which
 * the pixel path takes off again.
 */
#include "text/hmminivecdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/renderer.h"
#include "render/texture.h"

namespace {

// Alphas of one sub-row's line at coverage 1 to 4 quarters: four drawn over each other give about
// 1/4, 1/2, 3/4 and 15/16.
constexpr int kSubRowAlpha[4] = {17, 40, 73, 128};

}  // namespace

int THmMiniVecDraw::PlaneOf(int color) {
  return color == 255 ? 0 : color == 254 ? 1 : color == 1 ? 3 : 2;
}

// Level k - 1 stands for k of a pixel's 16 quarter samples: level 7 at a = 255 gives 8 * 16 * 255
// / 256 = 127. Overlapping runs can count more than 16, so levels from 16 up stay at about full
// alpha.
int THmMiniVecDraw::LevelAlpha(int level, int a) {
  return level < 16 ? (level + 1) * 16 * a / 256 : 255 * a / 256;
}

THmMiniVecDraw::THmMiniVecDraw(std::function<void()> invalidateScreen)
    : mInvalidateScreen(std::move(invalidateScreen)), mVertexSet(mVertices, 0), mEdges(512), mRows(4096) {
  // Depth, w and specular are the same for all lines, so they are set once; AddLine writes only x,
  // y and diffuse.
  for (TPreScaledTransformedLitVert& v : mVertices) {
    v.pos = TVec3(0, 0, 0.1f);
    v.w = 0.5f;
    v.specular = TColor32();
  }
  // The scan adds differences to these columns and zeroes them as it reads, so they must start at
  // zero.
  std::memset(mCoverage, 0, sizeof(mCoverage));
  mActive.reserve(256);
  mRecording.reserve(8192);
}

THmMiniVecDraw::~THmMiniVecDraw() = default;

// Fills three tables: by index for HLine, by plane and level for spans, by plane for image quads.
// Lines already batched keep the colour they were added with.
void THmMiniVecDraw::SetColor(int index, const TColor& color, float opacity) {
  if (index < 0 || index > 255) return;
  const TColor32 packed(color);
  const int a = int(packed.Alpha() * std::clamp(opacity, 0.0f, 1.0f));
  for (int v = 0; v < 4; ++v)
    mLineColors[index][v] =
        TColor32(packed.Red(), packed.Green(), packed.Blue(), uint8_t(a * kSubRowAlpha[v] / 256));
  const int plane = PlaneOf(index);
  TColor32* levels = mSpanColors[plane];
  for (int n = 0; n < kLevels; ++n)
    levels[n] = TColor32(packed.Red(), packed.Green(), packed.Blue(), uint8_t(LevelAlpha(n, a)));
  mPlaneColors[plane] = TColor32(packed.Red(), packed.Green(), packed.Blue(), uint8_t(a));
}

bool THmMiniVecDraw::Start(float x, float y, std::shared_ptr<TTexture> target) {
  // Lines are never textured; glyph images keep the atlas selected from one run to the next.
  TRenderer* renderer = TRenderer::GetInstance();
  if (!target && renderer->GetTexture() != mAtlas.GetTexture().get()) renderer->SetTexture(nullptr);
  mOriginX = int(x);
  mOriginY = int(y);
  // Both parts truncate towards zero, so they add up for negative positions too: 10.75 gives
  // origin 10 and offset 3, -1.25 gives -1 and -1.
  mSubOffsetX = int(4 * x) % 4;
  mSubOffsetY = int(4 * y) % 4;
  if (target == mTarget) return true;
  if (mTarget) Stop();
  mTarget = std::move(target);
  if (mTarget) GetPixelAccess(mTarget);
  return true;
}

void THmMiniVecDraw::Stop() {
  // Must come first: Flush finds where the lines go from mTarget and mPixels, which are cleared
  // below.
  Flush();
  TRenderer* renderer = TRenderer::GetInstance();
  if (mAtlas.GetTexture() && renderer->GetTexture() == mAtlas.GetTexture().get())
    renderer->SetTexture(nullptr);
  if (mPixels) {
    mPixels = nullptr;
    mTarget->Unlock();
    if (mInvalidateScreen) mInvalidateScreen();
  }
  mTarget.reset();
}

bool THmMiniVecDraw::GetPixelAccess(const std::shared_ptr<TTexture>& texture) {
  mTargetWidth = int(texture->GetWidth());
  mTargetHeight = int(texture->GetHeight());
  // After a failed lock mPixels stays null, so Flush drops the lines for this target and Stop does
  // not unlock it.
  if (!texture->Lock(&mPixels, &mPitch)) mPixels = nullptr;
  return mPixels != nullptr;
}

void THmMiniVecDraw::AddLine(float x0, float x1, float y, TColor32 color) {
  TPreScaledTransformedLitVert* v = &mVertices[mVertexCount];
  v[0].pos.x = x0;
  v[1].pos.x = x1;
  v[0].pos.y = v[1].pos.y = y;
  v[0].diffuse = v[1].diffuse = color;
  mVertexCount += 2;
  if (mVertexCount >= mBatchCapacity) Flush();
}

void THmMiniVecDraw::Flush() {
  if (mVertexCount == 0) return;
  if (mTarget) {
    FlushToPixelBuffer();
  } else {
    mVertexSet.SetCount(unsigned(mVertexCount));
    TRenderer::GetInstance()->DrawVertices(TRenderer::kLineList, mVertexSet);
  }
  mVertexCount = 0;
}

void THmMiniVecDraw::FlushToPixelBuffer() {
  if (!mPixels) return;
  for (int i = 0; i < mVertexCount; i += 2) {
    const TVertex& from = mVertices[i];
    const int y = int(from.pos.y - mYOffset);
    // With a start offset of 0.25, a line from pixel 10 arrives as 10.25 and returns to 10; the
    // end pixel is excluded.
    const int x0 = std::max(0, int(from.pos.x - mStartOffset));
    const int x1 = std::min(mTargetWidth, int(mVertices[i + 1].pos.x - mEndOffset));
    if (y < 0 || y >= mTargetHeight || x0 >= mTargetWidth) continue;
    const TColor32 color = from.diffuse;
    const int a = color.Alpha();
    TColor32* row = mPixels + size_t(y) * mPitch;
    for (int x = x0; x < x1; ++x) {
      const TColor32 old = row[x];
      // Old 100 and new 200 at alpha 51 give (100 * 204 + 200 * 51) / 255 = 120; the target keeps
      // its own alpha.
      row[x] = TColor32(uint8_t((old.Red() * (255 - a) + color.Red() * a) / 255),
                        uint8_t((old.Green() * (255 - a) + color.Green() * a) / 255),
                        uint8_t((old.Blue() * (255 - a) + color.Blue() * a) / 255), old.Alpha());
    }
  }
}

// Draws a quarter-pixel span of one sub-row in the current colour (calibration only).
void THmMiniVecDraw::HLine(int x0, int x1, int y) {
  if (mBatchCapacity - mVertexCount <= 6) Flush();
  const float row = float((y >> 2) + mOriginY) + mYOffset;
  const int p0 = (x0 >> 2) + mOriginX, p1 = (x1 >> 2) + mOriginX;
  const int f0 = x0 & 3, f1 = x1 & 3;
  const TColor32* colors = mLineColors[mCurrentColor];
  auto line = [&](int from, int to, int level) {
    AddLine(from + mStartOffset, to + mEndOffset, row, colors[level]);
  };
  // Both ends are included, so quarters 5 to 7 cover three quarters of pixel 1, which is level 2.
  if (p0 == p1) {
    line(p0, p0 + 1, std::clamp(f1 - f0, 0, 3));
    return;
  }
  // Quarters 6 to 17 give pixel 1 two quarters (level 1), pixels 2 and 3 all four (level 3), and
  // pixel 4 two (level 1).
  line(p0, p0 + 1, 3 - f0);
  if (p1 > p0 + 1) line(p0 + 1, p1, 3);
  line(p1, p1 + 1, f1);
}
