// Rasterising one glyph: running its byte-code into edges, scan conversion into coverage planes, and
// turning each pixel row's coverage into lines (recorded for the span cache), or replaying cached spans.
#include <algorithm>
#include <cmath>

#include "core/color.h"
#include "text/hmminivecdraw.h"
#include "text/mvecformat.h"

namespace {

constexpr int kColumnOrigin = 1600;  // the coverage column of the glyph's pixel x
constexpr int kMaxRows = 1 << 16;    // sub-rows: edges beyond 8,192 pixels from the glyph are cut

// The sample row holding v (rows step by one quarter pixel).
int Row(float v) {
  return v >= 0 ? int(v) : int(v - 1);
}

int RoundAway(float v) {
  return int(std::lround(v));
}

float Coordinate(const unsigned char* p) {
  return mvec::ReadS16(p) / mvec::kUnitsPerFontUnit;
}

}  // namespace

void THmMiniVecDraw::Draw(const unsigned char* code, int x, int y) {
  DrawGlyph(code, x, y, true);
}

void THmMiniVecDraw::DrawUncached(const unsigned char* code, int x, int y) {
  DrawGlyph(code, x, y, false);
}

void THmMiniVecDraw::DrawGlyph(const unsigned char* code, int x, int y, bool cacheable) {
  // A glyph squashed to no size covers nothing, and its outline's width in font units would be infinite.
  if (!code || mScaleX == 0 || mScaleY == 0) return;
  x += mSubOffsetX;
  y += mSubOffsetY;
  mGlyphPixelX = x >> 2;
  mSubX = x & 3;
  const int subY = y & 3;

  TGlyphKey key;
  if (cacheable) {
    key.code = code;
    key.subX = uint8_t(mSubX);
    key.subY = uint8_t(subY);
    key.scaleX = mScaleX;
    key.scaleY = mScaleY;
    key.outline0 = mOutlineWidth[0];
    key.outline1 = mOutlineWidth[1];
    key.slant = mSlant;
    key.cos = mCos;
    key.sin = mSin;
    TCachedGlyph glyph;
    if (mCache.Find(key, &glyph)) {
      if (!DrawImage(glyph, y)) Replay(glyph.spans, glyph.count, y);
      ++mReplayed;
      return;
    }
  }
  mRecordingOn = cacheable;
  mRecording.clear();
  Rasterise(code, y);
  ++mRasterised;
  if (mRecordingOn) mCache.Insert(key, mRecording);
  mRecordingOn = false;
}

void THmMiniVecDraw::Replay(const TGlyphSpan* spans, size_t count, int y) {
  const float left = float(mGlyphPixelX + mOriginX);
  const int top = (y >> 2) + mOriginY;
  for (size_t i = 0; i < count; ++i) {
    const TGlyphSpan& s = spans[i];
    AddLine(s.startX + left + mStartOffset, s.endX + left + mEndOffset, float(s.y + top) + mYOffset,
            mSpanColors[s.plane][s.level]);
  }
}

void THmMiniVecDraw::Rasterise(const unsigned char* code, int y) {
  mRowsWanted = 0;
  for (;;) {
    const int rows =
        std::min(kMaxRows, std::max(int(std::min(1 + std::fabs(mScaleY), 64.0f)) * 1024, mRowsWanted));
    if (size_t(rows) > mRows.size()) mRows.assign(std::max(size_t(rows), mRows.size() * 2), nullptr);
    mRowOrigin = rows / 2;
    mTopRow = 99999;
    mBottomRow = -99999;
    mEdgeCount = 0;
    mRestart = false;
    if (RunByteCode(code)) break;
  }
  mRunStart = mRunEnd = -999;
  ScanConvert(y);
  HLineBatchFlush(y);
  mCurrentColor = 0;
  mPlane = PlaneOf(0);
}

// False when the edges outgrew the pool or the rows and the glyph must be run again.
bool THmMiniVecDraw::RunByteCode(const unsigned char* code) {
  SetColor(0, TColor(0, 0, 0, 0), 1);
  int layer = 2, paletteCount = 0, paletteBase = 0;
  int fills[2] = {0, 0};
  float penX = 0, penY = 0;
  auto segment = [&](float x, float y) {
    if (mOutlineWidth[0] != 0) {
      SetEdgeOutline(penX, penY, x, y, 0);
      if (mOutlineWidth[1] != 0) SetEdgeOutline(penX, penY, x, y, 1);
    }
    SetEdge(penX, penY, x, y, fills, layer);
    penX = x;
    penY = y;
  };
  for (const unsigned char* p = code;;) {
    if (mRestart) return false;
    const uint8_t op = *p++;
    switch (op) {
      case mvec::kOpLayer:
        layer = std::min(layer + 1, 3);
        paletteBase = paletteCount;
        fills[0] = fills[1] = 0;
        break;
      case mvec::kOpFill:
      case mvec::kOpSecondFill:
        fills[op - mvec::kOpFill] = *p ? (paletteBase + *p) & 255 : 0;
        break;
      case mvec::kOpMove:
        penX = Coordinate(p);
        penY = Coordinate(p + 2);
        break;
      case mvec::kOpLine:
        segment(Coordinate(p), Coordinate(p + 2));
        break;
      case mvec::kOpQuad: {
        const float x0 = penX, y0 = penY, cx = Coordinate(p), cy = Coordinate(p + 2);
        const float x2 = Coordinate(p + 4), y2 = Coordinate(p + 6);
        for (int i = 1; i <= 3; ++i) {
          const float t = i / 3.0f;
          segment((x0 - 2 * cx + x2) * t * t + 2 * (cx - x0) * t + x0,
                  (y0 - 2 * cy + y2) * t * t + 2 * (cy - y0) * t + y0);
        }
        break;
      }
      case mvec::kOpPaletteColor:
        paletteCount = std::min(paletteCount + 1, 255);
        SetColor(paletteCount, TColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1), 1);
        break;
      default:  // the end, or anything a checked font cannot hold
        return !mRestart;
    }
    p += mvec::OperandBytes(op);
  }
}

void THmMiniVecDraw::Restart() {
  mRestart = true;
  if (mTopRow <= mBottomRow) std::fill(mRows.begin() + mTopRow, mRows.begin() + mBottomRow + 1, nullptr);
  mTopRow = 99999;
  mBottomRow = -99999;
}

void THmMiniVecDraw::SetEdge(float x0, float y0, float x1, float y1, const int* fills, int layer) {
  if (mRestart) return;
  if (mEdgeCount == mEdges.size()) {
    mEdges.resize(mEdges.size() * 2);
    Restart();
    return;
  }
  if (mSlant) {
    x0 -= y0 / 3;
    x1 -= y1 / 3;
  }
  x0 *= mScaleX;
  y0 *= mScaleY;
  x1 *= mScaleX;
  y1 *= mScaleY;
  if (mSin != 0) {
    const float rx0 = x0 * mCos - y0 * mSin, ry0 = x0 * mSin + y0 * mCos;
    const float rx1 = x1 * mCos - y1 * mSin, ry1 = x1 * mSin + y1 * mCos;
    x0 = rx0, y0 = ry0, x1 = rx1, y1 = ry1;
  }
  const bool upward = y0 > y1;
  if (upward) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  int color = fills[0] != 0 ? fills[0] : fills[1];
  if (layer < 2 && !upward) color = 0;

  int top = Row(y0), bottom = Row(y1);
  if (top == bottom) return;
  const int rows = mRowOrigin * 2;
  if (top + mRowOrigin < 0 || bottom + mRowOrigin >= rows) {
    // Rotated or stretched outlines (a long underline) can reach beyond the rows: size them to fit.
    const int reach = std::max(-top, bottom) + 1;
    if (rows < kMaxRows) {
      mRowsWanted = std::min(kMaxRows, (2 * reach + 1023) / 1024 * 1024);
      Restart();
      return;
    }
    if (bottom + mRowOrigin < 0 || top + mRowOrigin >= rows) return;
    if (top + mRowOrigin < 0) {  // cut the part above the first row
      const float cut = 0.5f - mRowOrigin;
      x0 += (cut - y0) * (x1 - x0) / (y1 - y0);
      y0 = cut;
      top = Row(y0);
    }
    bottom = std::min(bottom, rows - 1 - mRowOrigin);
  }

  TEdge& edge = mEdges[mEdgeCount++];
  edge.topX = x0;
  edge.topY = y0;
  edge.bottomX = x1;
  edge.bottomY = y1;
  edge.color = uint8_t(color);
  edge.layer = uint8_t(layer);
  TEdge*& head = mRows[size_t(top + mRowOrigin)];
  edge.nextInRow = head;
  head = &edge;
  mTopRow = std::min(mTopRow, top + mRowOrigin);
  mBottomRow = std::max(mBottomRow, bottom + mRowOrigin);
}

// The segment widened by the outline width on both sides and lengthened by it at both ends: a hexagon
// filled by the non-zero rule on the outline's own layer.
void THmMiniVecDraw::SetEdgeOutline(float x0, float y0, float x1, float y1, int level) {
  const float length = std::hypot(x1 - x0, y1 - y0);
  if (length == 0) return;
  const float w = 4 * mOutlineWidth[level];
  const float ux = (x1 - x0) / length, uy = (y1 - y0) / length;
  const float ox = w / mScaleX * ux, oy = w / mScaleY * uy;
  const float p[7][2] = {{x0 + oy, y0 - ox}, {x0 - ox, y0 - oy}, {x0 - oy, y0 + ox}, {x1 - oy, y1 + ox},
                         {x1 + ox, y1 + oy}, {x1 + oy, y1 - ox}, {x0 + oy, y0 - ox}};
  static const int kStrokeFills[2] = {1, 0};
  for (int k = 1; k <= 6; ++k) SetEdge(p[k - 1][0], p[k - 1][1], p[k][0], p[k][1], kStrokeFills, level);
}

void THmMiniVecDraw::ScanConvert(int y) {
  mActive.clear();
  for (int i = mTopRow; i <= mBottomRow; ++i) {
    const int sampleY = i - mRowOrigin;
    const int s = y + sampleY;
    mPixelRow = (s >> 2) + mOriginY;

    mActive.erase(std::remove_if(mActive.begin(), mActive.end(),
                                 [sampleY](const TEdge* e) { return e->bottomY < sampleY; }),
                  mActive.end());
    for (TEdge* e : mActive) e->x += e->slope;
    // Edges cross rarely between rows: an insertion sort is nearly free and keeps equal ones in order.
    for (size_t k = 1; k < mActive.size(); ++k) {
      TEdge* e = mActive[k];
      size_t j = k;
      for (; j > 0 && mActive[j - 1]->x > e->x; --j) mActive[j] = mActive[j - 1];
      mActive[j] = e;
    }
    for (TEdge* e = mRows[size_t(i)]; e; e = e->nextInRow) {
      e->slope = (e->bottomX - e->topX) / (e->bottomY - e->topY);
      e->x = (sampleY - e->topY) * e->slope + e->topX + mSubX;
      auto at = std::find_if(mActive.begin(), mActive.end(), [e](const TEdge* a) { return !(a->x < e->x); });
      mActive.insert(at, e);
    }
    mRows[size_t(i)] = nullptr;

    WalkRow(sampleY);
    if ((s & 3) == 3) HLineBatchFlush(y);
  }
}

// Fills between the row's edge crossings: even-odd on the shape layers (2 and 3), non-zero on the
// outline layers (0 and 1); the highest layer that is inside gives the colour.
void THmMiniVecDraw::WalkRow(int sampleY) {
  int state[4] = {0, 0, 0, 0};
  int winding[2] = {0, 0};
  for (const TEdge* e : mActive) {
    if (e->topY >= sampleY) continue;
    int v = 0;
    for (int layer = 3; layer >= 0 && v == 0; --layer) v = state[layer];
    const int xi = RoundAway(e->x);
    if (v != 0 && v != mCurrentColor) {
      if (mRunStart != mRunEnd) EmitRun(mRunStart, mRunEnd);
      mRunStart = mRunEnd;
      mCurrentColor = v;
      mPlane = PlaneOf(v);
    }
    if (v == 0) {
      if (mRunStart != mRunEnd) EmitRun(mRunStart, mRunEnd);
      mRunStart = xi;
    }
    if (e->layer >= 2) {
      state[e->layer] = state[e->layer] == e->color ? 0 : e->color;
    } else {
      winding[e->layer] += e->color == 1 ? 1 : -1;
      state[e->layer] = winding[e->layer] != 0 ? 255 - e->layer : 0;
    }
    mRunEnd = xi;
  }
  if (mRunStart != mRunEnd) EmitRun(mRunStart, mRunEnd);
  mRunStart = mRunEnd;
}

// Adds the quarter positions a to b (both included) of the current sub-row to the plane's pixel
// columns, as a difference buffer: four byte additions whatever the length.
void THmMiniVecDraw::EmitRun(int a, int b) {
  const int first = std::max(a + 4 * kColumnOrigin, 0);
  const int last = std::min(b + 4 * kColumnOrigin + 1, 4 * kColumns - 1);
  if (last < 0 || first > 4 * kColumns - 1 || last < first) return;
  const int c0 = first >> 2, c1 = last >> 2;
  const int fa = first & 3, fb = last & 3;
  uint8_t* column = mCoverage[mPlane];
  column[c0] = uint8_t(column[c0] + 4 - fa);
  column[c0 + 1] = uint8_t(column[c0 + 1] + fa);
  column[c1] = uint8_t(column[c1] + fb - 4);
  column[c1 + 1] = uint8_t(column[c1 + 1] - fb);
  mLeftColumn = std::min(mLeftColumn, c0);
  mRightColumn = std::max(mRightColumn, c1 + 1);
  mDirty[mPlane] = true;
}

// Turns one pixel row of coverage into lines, plane by plane: a run of columns of equal level is one
// line; a coverage of k quarters over the four sub-rows is level k - 1.
void THmMiniVecDraw::HLineBatchFlush(int y) {
  const float left = float(mGlyphPixelX + mOriginX - kColumnOrigin);
  const int recordY = mPixelRow - mOriginY - (y >> 2);
  for (int p = 0; p < kPlanes; ++p) {
    if (!mDirty[p]) continue;
    mDirty[p] = false;
    uint8_t* column = mCoverage[p];
    uint8_t level = 255, runLevel = 255;
    int runStart = mLeftColumn;
    for (int c = mLeftColumn; c <= mRightColumn; ++c) {
      level = uint8_t(level + column[c]);
      column[c] = 0;
      if (level == runLevel) continue;
      if (runLevel != 255) {
        const int shown = std::min<int>(runLevel, kLevels - 1);
        AddLine(runStart + left + mStartOffset, c + left + mEndOffset, mPixelRow + mYOffset,
                mSpanColors[p][shown]);
        if (mRecordingOn)
          mRecording.push_back({int16_t(runStart - kColumnOrigin), int16_t(c - kColumnOrigin),
                                int16_t(recordY), int8_t(shown), int8_t(p)});
      }
      runStart = c;
      runLevel = level;
    }
  }
  mLeftColumn = kColumns - 1;
  mRightColumn = 0;
}
