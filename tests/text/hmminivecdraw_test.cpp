#include "text/hmminivecdraw.h"

#include <gtest/gtest.h>

#include "support/gltest.h"
#include "support/glyphcode.h"

namespace {

// A square 10 font units a side standing on the baseline.
const GlyphCode kSquare = GlyphCode().Fill(1).Rect(0, -10, 10, 0).End();

class GLMiniVecDrawTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    mDraw.Calibrate();
    mDraw.SetColor(1, TColor(1, 1, 1, 1), 1);
    mDraw.mScaleX = mDraw.mScaleY = 4;  // one font unit a pixel
  }
  // An opaque black texture of the size.
  static std::shared_ptr<TTexture> Black(unsigned width, unsigned height) {
    std::shared_ptr<TTexture> texture = TTexture::Create(width, height, true);
    TColor32* pixels;
    unsigned pitch;
    if (!texture || !texture->Lock(&pixels, &pitch)) return nullptr;
    std::fill_n(pixels, size_t(pitch) * height, TColor32(0, 0, 0, 255));
    texture->Unlock();
    return texture;
  }
  // The red channel of the texture's pixels in a rectangle, rows from the top.
  static std::vector<int> Reds(const std::shared_ptr<TTexture>& texture, const TRect& rect) {
    TColor32* pixels;
    unsigned pitch;
    std::vector<int> reds;
    if (!texture->Lock(&pixels, &pitch)) return reds;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) reds.push_back(pixels[size_t(y) * pitch + x].Red());
    texture->Unlock();
    return reds;
  }
  void DrawSquareInto(const std::shared_ptr<TTexture>& target, float x, float y,
                      const GlyphCode& code = kSquare) {
    mDraw.Start(x, y, target);
    mDraw.Draw(code.data(), 0, 0);
    mDraw.Stop();
  }

  int mInvalidations = 0;
  THmMiniVecDraw mDraw{[this] { ++mInvalidations; }};
};

// Sub-rows sample at whole quarter pixels below the top edge down to the bottom edge, and a run covers
// both of its ends: the square's pixels are full, its top row three quarters, the row under it and the
// column after it one quarter.
const int kSquareCoverage[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 191, 191, 191, 191, 191, 191, 191, 191, 191, 191, 47},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63},
    {0, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 15},
};

TEST_F(GLMiniVecDrawTest, ASquareCoversItsPixelsInATexture) {
  std::shared_ptr<TTexture> target = Black(32, 32);
  ASSERT_TRUE(target);
  DrawSquareInto(target, 10, 20);
  const std::vector<int> reds = Reds(target, TRect(9, 9, 21, 21));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(reds[size_t(y) * 12 + x], kSquareCoverage[y][x]) << x + 9 << "," << y + 9;
  EXPECT_EQ(mInvalidations, 1);  // the screen shows textures: it is drawn again
}

TEST_F(GLMiniVecDrawTest, OnScreenTheCalibratedLinesCoverTheSamePixels) {
  BeginFrame(0x000000FF);
  mDraw.Start(10, 20, nullptr);
  mDraw.Draw(kSquare.data(), 0, 0);
  mDraw.Stop();
  const std::vector<TColor32> pixels = mDisplay.Pixels(TRect(9, 9, 21, 21));
  EndFrame();
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      // The frame buffer's alpha takes the blend too: only colours compare.
      TColor32 pixel = pixels[size_t(y) * 12 + x];
      pixel.SetAlpha(255);
      const int v = kSquareCoverage[y][x];
      EXPECT_TRUE(Near(pixel, TColor32(v, v, v, 255))) << x + 9 << "," << y + 9;
    }
  }
  EXPECT_EQ(mInvalidations, 0);
}

TEST_F(GLMiniVecDrawTest, ALineTouchingTheLastColumnWritesIt) {
  std::shared_ptr<TTexture> target = Black(32, 32);
  DrawSquareInto(target, 22, 20);
  EXPECT_EQ(Reds(target, TRect(31, 15, 32, 16))[0], 255);
  EXPECT_EQ(Reds(target, TRect(21, 15, 22, 16))[0], 0);
}

TEST_F(GLMiniVecDrawTest, GlyphsAreReplayedAtTheSamePhaseAndTransform) {
  std::shared_ptr<TTexture> target = Black(64, 32);
  mDraw.Start(0, 20, target);
  mDraw.Draw(kSquare.data(), 0, 0);
  mDraw.Draw(kSquare.data(), 64, 0);  // 16 pixels on, the same quarter-pixel phase
  EXPECT_EQ(mDraw.GetRasterisedCount(), 1u);
  EXPECT_EQ(mDraw.GetReplayedCount(), 1u);

  const std::function<void()> changes[] = {
      [] {},  // a new phase (below)
      [this] { mDraw.mScaleX = 5; },
      [this] { mDraw.mScaleY = 5; },
      [this] { mDraw.mOutlineWidth[0] = 1; },
      [this] { mDraw.mOutlineWidth[1] = 1; },
      [this] { mDraw.mSlant = true; },
      [this] { mDraw.mCos = 0.8f, mDraw.mSin = 0.6f; },
  };
  unsigned expected = 1;
  for (const auto& change : changes) {
    change();
    mDraw.Draw(kSquare.data(), 129, 0);
    EXPECT_EQ(mDraw.GetRasterisedCount(), ++expected);
  }
  mDraw.Draw(kSquare.data(), 129, 0);
  EXPECT_EQ(mDraw.GetRasterisedCount(), expected);
  // Byte-code in a passing buffer is never taken from the cache.
  mDraw.DrawUncached(kSquare.data(), 129, 0);
  mDraw.DrawUncached(kSquare.data(), 129, 0);
  EXPECT_EQ(mDraw.GetRasterisedCount(), expected + 2);
  mDraw.Stop();

  // Replayed spans give the same pixels.
  const std::vector<int> reds = Reds(target, TRect(0, 9, 32, 21));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(reds[size_t(y) * 32 + x], reds[size_t(y) * 32 + x + 16]) << x << "," << y;
}

TEST_F(GLMiniVecDrawTest, TheCacheStaysWithinItsBudget) {
  mDraw.SetCacheBudget(16 * 1024);
  std::shared_ptr<TTexture> target = Black(64, 64);
  mDraw.Start(10, 40, target);
  for (int frame = 0; frame < 300; ++frame) {
    mDraw.mScaleX = mDraw.mScaleY = 2 + frame * 0.01f;  // a text whose scale changes every frame
    mDraw.Draw(kSquare.data(), 0, 0);
    EXPECT_LE(mDraw.GetCacheBytes(), 16u * 1024);
  }
  mDraw.Stop();
  EXPECT_GT(mDraw.GetCacheBytes(), 8u * 1024);
  EXPECT_EQ(mDraw.GetRasterisedCount(), 300u);
}

TEST_F(GLMiniVecDrawTest, AnOutlineLiesUnderTheGlyphAndBoldOverTheOutline) {
  std::shared_ptr<TTexture> target = Black(32, 32);
  mDraw.SetColor(255, TColor(1, 0, 0, 1), 1);  // outline 0
  mDraw.SetColor(254, TColor(0, 0, 1, 1), 1);  // outline 1
  mDraw.mOutlineWidth[0] = 4;
  mDraw.mOutlineWidth[1] = 2;
  DrawSquareInto(target, 10, 20);
  TColor32* pixels;
  unsigned pitch;
  ASSERT_TRUE(target->Lock(&pixels, &pitch));
  auto at = [&](int x, int y) { return pixels[size_t(y) * pitch + x]; };
  EXPECT_EQ(at(15, 15), TColor32(255, 255, 255, 255));  // the glyph on top
  EXPECT_EQ(at(21, 15), TColor32(0, 0, 255, 255));      // outline 1 next to it
  EXPECT_EQ(at(23, 15), TColor32(255, 0, 0, 255));      // outline 0 beyond
  EXPECT_EQ(at(26, 15), TColor32(0, 0, 0, 255));        // nothing further out
  target->Unlock();
}

TEST_F(GLMiniVecDrawTest, FillsAndEdgesThatCoverNoSampleDrawNothing) {
  struct Case {
    const char* what;
    GlyphCode code;
    int red;
  };
  const Case cases[] = {
      {"second fill alone", GlyphCode().SecondFill(1).Rect(0, -10, 10, 0).End(), 255},
      {"first fill wins", GlyphCode().Fill(1).SecondFill(3).Rect(0, -10, 10, 0).End(), 255},
      {"no fill", GlyphCode().Rect(0, -10, 10, 0).End(), 0},
      {"within one sample row", GlyphCode().Fill(1).Rect(0, -0.2f, 10, -0.1f).End(), 0},
  };
  for (const Case& c : cases) {
    std::shared_ptr<TTexture> target = Black(32, 32);
    DrawSquareInto(target, 10, 20, c.code);
    int lit = 0;
    for (int red : Reds(target, TRect(0, 0, 32, 32))) lit = std::max(lit, red);
    EXPECT_EQ(lit, c.red) << c.what;
  }
}

TEST_F(GLMiniVecDrawTest, ARotatedLongUnderlineDrawsItsWholeLength) {
  std::shared_ptr<TTexture> target = Black(16, 1024);
  ASSERT_TRUE(target);
  const GlyphCode bar = GlyphCode().Fill(1).Rect(0, 8, 1, 11).End();
  mDraw.mScaleX = 3600;  // 900 pixels long
  mDraw.mScaleY = 1;
  mDraw.mCos = 0;
  mDraw.mSin = 1;  // turned to run downwards
  mDraw.Start(8, 10, target);
  mDraw.DrawUncached(bar.data(), 0, 0);
  mDraw.Stop();
  for (int y : {12, 500, 905}) {
    const std::vector<int> row = Reds(target, TRect(0, y, 16, y + 1));
    EXPECT_EQ(*std::max_element(row.begin(), row.end()), 191) << y;  // three quarters of a pixel wide
  }
  const std::vector<int> below = Reds(target, TRect(0, 915, 16, 916));
  EXPECT_EQ(*std::max_element(below.begin(), below.end()), 0);
}

}  // namespace
