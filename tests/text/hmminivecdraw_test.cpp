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

// A wedge with slanted edges, so that its spans take many coverage levels.
const GlyphCode kWedge = GlyphCode().Fill(1).Move(0, 0).Line(14, -12).Line(16, 0).Line(0, 0).End();
// Two palette colours of the glyph's own, filled with the second: its spans lie in plane 2.
const GlyphCode kOwnColours = GlyphCode().Color(255, 0, 0).Color(0, 255, 0).Fill(2).Rect(0, -10, 10, 0).End();

class GLGlyphImageTest : public GLMiniVecDrawTest {
 protected:
  // A frame over grey with the glyph drawn at (x, 40) by the rasteriser; the pixels around it.
  std::vector<TColor32> Frame(THmMiniVecDraw& draw, const GlyphCode& code, int x = 40,
                              TRenderer::EBlendMode blend = TRenderer::kBlendNormal) {
    BeginFrame(0x406080FF);
    Renderer()->SetBlendMode(blend);
    draw.Start(float(x), 40, nullptr);
    draw.Draw(code.data(), 0, 0);
    draw.Stop();
    std::vector<TColor32> pixels = mDisplay.Pixels(TRect(x - 10, 20, x + 30, 50));
    EndFrame();
    return pixels;
  }
  static void ExpectSame(const std::vector<TColor32>& lines, const std::vector<TColor32>& image,
                         int tolerance) {
    ASSERT_EQ(lines.size(), image.size());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_TRUE(Near(OpaqueOf(image[i]), OpaqueOf(lines[i]), tolerance)) << i % 40 << "," << i / 40;
  }
};

// On screen a glyph met again is drawn from its image, one quad a coverage plane, with the pixels its
// lines gave; where the image cannot give them, it is drawn as lines again.
TEST_F(GLGlyphImageTest, AReplayedGlyphIsDrawnFromItsImageWhereThatGivesTheLinesPixels) {
  struct Case {
    const char* what;
    std::function<void(THmMiniVecDraw&)> set;
    const GlyphCode& code;
    TRenderer::EBlendMode blend;
    bool fromImage;
    int tolerance;
  };
  const Case cases[] = {
      {"an opaque colour", [](THmMiniVecDraw& d) { d.SetColor(1, TColor(0.9f, 0.6f, 0.2f, 1), 1); }, kWedge,
       TRenderer::kBlendNormal, true, 0},
      {"two outlines at half opacity",
       [](THmMiniVecDraw& d) {
         d.SetColor(1, TColor(1, 1, 1, 1), 0.5f);
         d.SetColor(255, TColor(1, 0, 0, 1), 0.5f);
         d.SetColor(254, TColor(0, 0, 1, 1), 0.5f);
         d.mOutlineWidth[0] = 3;
         d.mOutlineWidth[1] = 1.5f;
       },
       kWedge, TRenderer::kBlendNormal, true, 2},
      {"added", [](THmMiniVecDraw& d) { d.SetColor(1, TColor(0.5f, 0.25f, 0, 0.8f), 1); }, kWedge,
       TRenderer::kBlendAdditiveAlpha, true, 2},
      // Subtracting darkens by the colour alone, whatever the coverage: only the spans' pixels may change.
      {"subtracted", [](THmMiniVecDraw& d) { d.SetColor(1, TColor(0.5f, 0.25f, 0, 0.8f), 1); }, kWedge,
       TRenderer::kBlendSubtractive, false, 0},
      {"colours of its own", [](THmMiniVecDraw&) {}, kOwnColours, TRenderer::kBlendNormal, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    THmMiniVecDraw draw;
    draw.Calibrate();
    draw.mScaleX = draw.mScaleY = 4;
    c.set(draw);
    const std::vector<TColor32> lines = Frame(draw, c.code, 40, c.blend);
    EXPECT_EQ(draw.GetImageDrawnCount(), 0u);  // the first time it is rasterised
    const std::vector<TColor32> replayed = Frame(draw, c.code, 40, c.blend);
    EXPECT_EQ(draw.GetImageDrawnCount(), c.fromImage ? 1u : 0u);
    ExpectSame(lines, replayed, c.tolerance);
    EXPECT_EQ(draw.GetRasterisedCount(), 1u);
  }
}

// Changing the glyph texture while drawing from it is queued would make the software renderer finish
// the frame so far: an image made after the texture was drawn from in a frame is drawn from the next.
TEST_F(GLGlyphImageTest, AnImageMadeAfterTheTextureWasDrawnFromWaitsForTheNextFrame) {
  const GlyphCode& other = kSquare;
  auto frame = [&] {
    BeginFrame(0x406080FF);
    mDraw.Start(40, 40, nullptr);
    mDraw.Draw(kWedge.data(), 0, 0);
    mDraw.Draw(other.data(), 100, 0);
    mDraw.Stop();
    EndFrame();
  };
  frame();  // both rasterised
  frame();  // the wedge's image is made and drawn; the square's waits
  EXPECT_EQ(mDraw.GetImageDrawnCount(), 1u);
  frame();
  EXPECT_EQ(mDraw.GetImageDrawnCount(), 3u);
  EXPECT_EQ(mDraw.GetRasterisedCount(), 2u);

  // A waiting image has its place once, however often its glyph is drawn meanwhile: twenty squares of
  // 100 pixels would fill the texture.
  auto bigSquares = [&](int count) {
    BeginFrame(0x406080FF);
    mDraw.Start(40, 40, nullptr);
    mDraw.Draw(kWedge.data(), 0, 0);  // from its image: the texture is drawn from in this frame
    mDraw.mScaleX = mDraw.mScaleY = 40;
    for (int i = 0; i < count; ++i) mDraw.Draw(other.data(), 0, 0);
    mDraw.mScaleX = mDraw.mScaleY = 4;
    mDraw.Stop();
    EndFrame();
  };
  bigSquares(1);  // rasterised
  bigSquares(20);
  EXPECT_EQ(mDraw.GetAtlas().GetEmptiedCount(), 0u);
}

// A full texture is emptied, at most once a frame; glyphs without a place are drawn as lines meanwhile,
// so every frame shows the same pixels.
TEST_F(GLGlyphImageTest, AFullTextureIsEmptiedAtMostOnceAFrame) {
  // Thirty squares of about 100 pixels, at scales of their own: each has an image of its own, and
  // sixteen fill the texture.
  auto frame = [&] {
    BeginFrame(0x406080FF);
    for (int i = 0; i < 30; ++i) {
      mDraw.mScaleX = mDraw.mScaleY = 40 + i * 0.125f;
      mDraw.Start(float(10 + i % 7 * 110), float(120 + i / 7 * 110), nullptr);
      mDraw.Draw(kSquare.data(), 0, 0);
      mDraw.Stop();
    }
    std::vector<TColor32> pixels = mDisplay.Pixels(TRect(0, 0, 800, 600));
    EndFrame();
    return pixels;
  };
  const std::vector<TColor32> lines = frame();
  unsigned emptied = mDraw.GetAtlas().GetEmptiedCount();
  for (int i = 0; i < 4; ++i) {
    const std::vector<TColor32> later = frame();
    EXPECT_LE(mDraw.GetAtlas().GetEmptiedCount(), emptied + 1);
    emptied = mDraw.GetAtlas().GetEmptiedCount();
    EXPECT_TRUE(later == lines) << "frame " << i + 2;
  }
  EXPECT_GT(emptied, 0u);
  EXPECT_GT(mDraw.GetImageDrawnCount(), 0u);
}

}  // namespace
