#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/color.h"
#include "render/vertexset.h"
#include "text/glyphatlas.h"
#include "text/spancache.h"

class TTexture;

// The glyph rasteriser: turns glyph outline byte-code into anti-aliased pixels. Outlines are sampled on
// four sub-rows a pixel row at quarter-pixel x positions; each run of equal coverage becomes one
// horizontal line in a colour whose alpha is the coverage. Lines go to the renderer in batches, or are
// blended into a target texture's pixels. A glyph's spans are cached by outline, phase and transform,
// so a glyph met again is replayed: on screen, from its image in the glyph atlas, one textured quad a
// coverage plane in place of a line a span, where the image gives the pixels the lines would (blending
// normal or additive, not in an alpha-only render target).
//
// Colours: index 1 is the text colour, 255 and 254 the two outline levels; each colour index feeds a
// coverage plane (255 → 0, 254 → 1, 1 → 3, every other → 2), drawn in plane order.
// A drawing pass is Start, Draw per glyph, Stop. Positions and scaled outlines are in quarter pixels.
class THmMiniVecDraw {
 public:
  // invalidateScreen, when given, is called whenever drawing into a texture ended: the screen shows
  // textures, so it must be drawn again.
  explicit THmMiniVecDraw(std::function<void()> invalidateScreen = nullptr);
  virtual ~THmMiniVecDraw();
  THmMiniVecDraw(const THmMiniVecDraw&) = delete;
  THmMiniVecDraw& operator=(const THmMiniVecDraw&) = delete;

  // Places the following glyphs at (x, y) pixels and draws them on screen (empty target) or into the
  // target's pixels. Always true.
  bool Start(float x, float y, std::shared_ptr<TTexture> target);
  // Rasterises (or replays) one glyph at (x, y) quarter pixels from the start point.
  void Draw(const unsigned char* code, int x, int y);
  // The same for byte-code in a passing buffer, whose address says nothing: never cached.
  void DrawUncached(const unsigned char* code, int x, int y);
  // Flushes the lines and lets go of the target texture.
  void Stop();
  // The line and span colours of a colour index; opacity 0 to 1 scales the colour's alpha.
  void SetColor(int index, const TColor& color, float opacity);
  void Flush();
  // Measures where the graphics driver puts horizontal lines and chooses the line offsets. Needs a
  // display; the first display set-up calls it.
  void Calibrate();

  void SetCacheBudget(size_t bytes) { mCache.SetBudget(bytes); }
  size_t GetCacheBytes() const { return mCache.GetBytes(); }
  // Glyphs rasterised and glyphs replayed from the cache since construction, and of those replayed the
  // ones drawn from their images.
  unsigned GetRasterisedCount() const { return mRasterised; }
  unsigned GetReplayedCount() const { return mReplayed; }
  unsigned GetImageDrawnCount() const { return mImageDrawn; }
  const TGlyphAtlas& GetAtlas() const { return mAtlas; }

  // The transform, set by the caller before Start and Draw: quarter pixels a font unit, the rotation's
  // cosine and sine, the outline widths in pixels (0: none) and a slant to the right.
  float mScaleX = 1.0f, mScaleY = 1.0f;
  float mCos = 1.0f, mSin = 0.0f;
  float mOutlineWidth[2] = {0.0f, 0.0f};
  bool mSlant = false;

 private:
  struct TEdge {
    float topX, topY, bottomX, bottomY;
    TEdge* nextInRow;
    float x, slope;
    uint8_t color, layer;
  };
  static constexpr int kColumns = 3200;
  static constexpr int kBatchSize = 256;
  static constexpr int kPlanes = 4;
  static constexpr int kLevels = 32;

  static int PlaneOf(int color);
  // The alpha of a span at a coverage level, in a colour of alpha a.
  static int LevelAlpha(int level, int a);
  void DrawGlyph(const unsigned char* code, int x, int y, bool cacheable);
  void Replay(const TGlyphSpan* spans, size_t count, int y);
  // Draws a cached glyph from its image, making the image first when it has none; false when it must be
  // drawn as lines.
  bool DrawImage(const TCachedGlyph& glyph, int y);
  bool MakeImage(const TCachedGlyph& glyph);
  void Rasterise(const unsigned char* code, int y);
  bool RunByteCode(const unsigned char* code);
  void ScanConvert(int y);
  void WalkRow(int sampleY);
  void SetEdge(float x0, float y0, float x1, float y1, const int* fills, int layer);
  void SetEdgeOutline(float x0, float y0, float x1, float y1, int level);
  void EmitRun(int a, int b);
  void HLineBatchFlush(int y);
  void AddLine(float x0, float x1, float y, TColor32 color);
  void FlushToPixelBuffer();
  bool GetPixelAccess(const std::shared_ptr<TTexture>& texture);
  void HLine(int x0, int x1, int y);
  bool TryCalibrate();
  void Restart();

  std::function<void()> mInvalidateScreen;

  // Line batch.
  int mBatchCapacity = kBatchSize;
  TPreScaledTransformedLitVert mVertices[kBatchSize];
  TVertexSet mVertexSet;
  int mVertexCount = 0;

  // Colours.
  TColor32 mLineColors[256][4];
  TColor32 mSpanColors[kPlanes][kLevels];
  TColor32 mPlaneColors[kPlanes];  // the colour of full coverage: a glyph image's quads
  int mCurrentColor = 0;

  // Edges and the sub-row lists they start in.
  std::vector<TEdge> mEdges;
  size_t mEdgeCount = 0;
  bool mRestart = false;
  std::vector<TEdge*> mRows;
  int mRowsWanted = 0;
  int mRowOrigin = 0;
  int mTopRow = 0, mBottomRow = 0;
  std::vector<TEdge*> mActive;

  // Placement.
  int mOriginX = 0, mOriginY = 0;
  int mSubOffsetX = 0, mSubOffsetY = 0;
  int mGlyphPixelX = 0, mSubX = 0;

  // Coverage planes: difference buffers of pixel columns around the glyph's pixel x.
  uint8_t mCoverage[kPlanes][kColumns + 1];
  int mLeftColumn = kColumns - 1, mRightColumn = 0;
  int mPixelRow = 0;
  bool mDirty[kPlanes] = {};
  int mPlane = 2;
  int mRunStart = -999, mRunEnd = -999;

  // Span cache and recording.
  TSpanCache mCache;
  std::vector<TGlyphSpan> mRecording;
  bool mRecordingOn = false;
  int mRecordRowBase = 0;
  unsigned mRasterised = 0, mReplayed = 0, mImageDrawn = 0;

  // Glyph images, and the pixels of the one being made.
  TGlyphAtlas mAtlas;
  std::vector<TColor32> mImagePixels;

  // Line offsets chosen by Calibrate.
  float mStartOffset = 0.25f, mEndOffset = 0.25f, mYOffset = 0.25f;

  // Texture output.
  std::shared_ptr<TTexture> mTarget;
  TColor32* mPixels = nullptr;
  int mTargetWidth = 0, mTargetHeight = 0;
  unsigned mPitch = 0;  // pixels
};
