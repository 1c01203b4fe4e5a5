// Particle systems drawn on a real display, checked by their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/random.h"
#include "particle/2dparticlerenderer.h"
#include "particle/luaparticlesystem.h"
#include "particle/particlecollection.h"
#include "particle/particlefunction.h"
#include "platform/platform.h"
#include "support/animationfiles.h"
#include "support/gltest.h"
#include "support/tempdir.h"

namespace {

constexpr uint32_t kBlack = 0x000000FF;

// Whether the point lies inside a five-pointed star of radius 15 centred on the origin, a point up.
bool InStar(float x, float y) {
  constexpr int kCorners = 10;
  float corners[kCorners][2];
  for (int i = 0; i < kCorners; ++i) {
    const float radius = i % 2 ? 6.0f : 15.0f;
    const float angle = -1.5707964f + float(i) * 3.1415927f / 5;
    corners[i][0] = radius * std::cos(angle);
    corners[i][1] = radius * std::sin(angle);
  }
  bool inside = false;
  for (int i = 0, j = kCorners - 1; i < kCorners; j = i++) {
    const float *a = corners[i], *b = corners[j];
    if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) inside = !inside;
  }
  return inside;
}

// A data source giving the position the test sets.
class FWhere : public TParticleFunction {
 public:
  uint8_t GetReturnSize(int, const uint8_t*) override { return 2; }
  bool Process(TParticleState&, TParticleMachineState& machine) override { return machine.Push(mWhere, 2); }
  // Makes count particles of the system at (x, y).
  void CreateAt(TLuaParticleSystem& system, float x, float y, float count) {
    mWhere[0] = x;
    mWhere[1] = y;
    system.CreateParticles(count);
  }
  float mWhere[2] = {};
};

class GLParticleDrawTest : public GLTest {
 protected:
  void Draw(TLuaParticleSystem& system, const TVec3& origin) {
    BeginFrame(kBlack);
    system.Draw(origin);
    EndFrame();
  }
  // Red, green and blue of the pixel; the frame buffer's alpha is left out.
  ::testing::AssertionResult PixelIs(int x, int y, uint32_t rgb, int tolerance = 3) {
    const TColor32 pixel = mDisplay.Pixel(x, y);
    return Near(pixel, Rgba((rgb & 0xFFFFFF00u) | pixel.Alpha()), tolerance);
  }
  // Runs one of our effect scripts for that many updates of 16 ms, its random draws seeded.
  bool RunEffect(TLuaParticleSystem& system, const std::string& effect, int updates) {
    const std::string name = "particles/" + effect + ".lua";
    mImages.Add(name, ReadWholeFile(HM_TEST_FIXTURES "/" + name));
    TLuaParticleSystem::gRandom->Seed(7);
    if (!system.Init(name.c_str())) return false;
    for (int update = 0; update < updates; ++update) system.Update(16);
    return true;
  }
  struct LitPixels {
    int inside = 0, outside = 0, notOrange = 0;
  };
  // Counts the lit pixels of the frame inside and outside the rectangle, and those that are not warm
  // (red to yellow: red at least green, green at least blue).
  LitPixels Lit(const TRect& where) {
    LitPixels lit;
    const std::vector<TColor32> pixels = mDisplay.Pixels(TRect(0, 0, 800, 600));
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const TColor32 pixel = pixels[size_t(y) * 800 + size_t(x)];
        if (pixel.Red() < 40) continue;
        ++(where.Contains(TPoint(x, y)) ? lit.inside : lit.outside);
        if (pixel.Red() < pixel.Green() || pixel.Green() < pixel.Blue()) ++lit.notOrange;
      }
    }
    return lit;
  }

  TPlatform mPlatform;
};

TEST_F(GLParticleDrawTest, AnEffectAfterSixtyUpdates) {
  AddPng("fx/dot.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
  TLuaParticleSystem system;
  ASSERT_TRUE(
      system.Init("SetNumParticles(4) SetTexture('fx/dot.png') pAge = Allocate(1) RequireVelocity() "
                  "pVelocity:Init(Vec2(100, 0)) pColor:Init(Color(1, 0, 0, 1)) "
                  "pPosition:Anim(pPosition + fTimeScale(pVelocity)) pAge:Anim(pAge + fAge()) "
                  "pColor:Anim(Color(1, 0, 0, fFade(pAge, 1, 1920, 0))) "
                  "function Update() if not made then made = true CreateParticles(1) end end"));
  for (int update = 0; update < 60; ++update) system.Update(16);
  // 60 × 1.6 pixels to the right of the origin, at half its alpha after 960 of 1920 ms.
  Draw(system, TVec3(200, 300, 0));
  EXPECT_TRUE(PixelIs(295, 299, 0x7F0000FF, 4));
  EXPECT_TRUE(PixelIs(292, 296, 0x7F0000FF, 4));
  EXPECT_TRUE(PixelIs(200, 300, kBlack));
  EXPECT_TRUE(PixelIs(289, 299, kBlack));
  EXPECT_TRUE(PixelIs(301, 299, kBlack));
}

TEST_F(GLParticleDrawTest, SparksAfterSixtyUpdatesStayAboveTheirFountain) {
  AddPng("particles/spark.png", 16, 16, [](int x, int y) {
    const int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
    return d2 < 49 ? 0xFFFFFFFFu : 0xFFFFFF00u;
  });
  TLuaParticleSystem system;
  ASSERT_TRUE(RunEffect(system, "sparks", 60));
  ASSERT_GT(system.GetParticles().GetCount(), 50);
  Draw(system, TVec3(400, 500, 0));
  mDisplay.Screenshot("sparks", TRect(200, 300, 600, 550));
  // Sparks rise at most about 100 pixels and spread at most about 90 to a side; orange, never white.
  const LitPixels lit = Lit(TRect(280, 350, 520, 530));
  EXPECT_GT(lit.inside, 500);
  EXPECT_EQ(lit.outside, 0);
  EXPECT_EQ(lit.notOrange, 0);
}

TEST_F(GLParticleDrawTest, StarsBurstIntoARing) {
  AddPng("particles/star.png", 32, 32,
         [](int x, int y) { return InStar(x + 0.5f - 16, y + 0.5f - 16) ? 0xFFFFFFFFu : 0xFFFFFF00u; });
  TLuaParticleSystem system;
  ASSERT_TRUE(RunEffect(system, "stars", 40));
  EXPECT_EQ(system.GetParticles().GetCount(), 24);
  Draw(system, TVec3(400, 300, 0));
  mDisplay.Screenshot("stars", TRect(250, 150, 550, 450));
  // After 640 ms the stars are half their size, 35 to 65 pixels out: none left in the middle.
  const LitPixels lit = Lit(TRect(320, 220, 480, 380));
  EXPECT_GT(lit.inside, 400);
  EXPECT_EQ(lit.outside, 0);
  EXPECT_EQ(lit.notOrange, 0);
  for (int x = 390; x <= 410; x += 5) EXPECT_TRUE(PixelIs(x, 300, kBlack)) << x;
}

TEST_F(GLParticleDrawTest, SharedBuffersGrowToTwiceTheLargestSystem) {
  TLuaParticleSystem system;
  system.Init("function Update() CreateParticles(1000) end");
  const std::pair<int, std::pair<unsigned, unsigned>> cases[] = {
      {100, {800, 1200}}, {200, {800, 1200}}, {201, {1608, 2412}}, {50, {1608, 2412}}};
  for (const auto& [records, sizes] : cases) {
    system.SetNumParticles(records);
    system.Update(16);
    Draw(system, TVec3());
    EXPECT_EQ(T2dParticleRenderer::GetVertexBufferSize(), sizes.first) << records;
    EXPECT_EQ(T2dParticleRenderer::GetIndexCount(), sizes.second) << records;
  }
}

TEST_F(GLParticleDrawTest, MoreThan16384ParticlesAreDrawnInSeveralDraws) {
  AddPng("fx/white.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
  TLuaParticleSystem system;
  FWhere where;
  system.RegisterDataSource("dWhere", &where);
  system.Init("SetNumParticles(16385) SetTexture('fx/white.png') pPosition:Init(dWhere)");
  // The first particle made is the last one drawn, in the second draw.
  where.CreateAt(system, 600, 100, 1);
  where.CreateAt(system, 100, 100, 16384);
  Draw(system, TVec3());
  EXPECT_TRUE(PixelIs(99, 99, 0xFFFFFFFF));
  EXPECT_TRUE(PixelIs(599, 99, 0xFFFFFFFF));
  EXPECT_TRUE(PixelIs(350, 99, kBlack));
}

TEST_F(GLParticleDrawTest, AnimatedTexturesDrawTheParticlesFrames) {
  const uint32_t colours[3] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
  AddPng("fx/lights.png", 48, 16, [&](int x, int) { return colours[x / 16]; });
  mImages.Add("fx/lights.xml", AnimationXml("lights.png", 3, 16, ""));
  TLuaParticleSystem system;
  FWhere where;
  system.RegisterDataSource("dWhere", &where);
  system.Init("SetNumParticles(2) SetTexture('fx/lights.xml') pPosition:Init(dWhere) pFrame:Init(2.7)");
  where.CreateAt(system, 100, 100, 1);
  system.Init("pFrame:Init(0)");  // the newer particle shows frame 0
  where.CreateAt(system, 300, 100, 1);
  Draw(system, TVec3());
  EXPECT_TRUE(PixelIs(100, 100, colours[2]));
  EXPECT_TRUE(PixelIs(300, 100, colours[0]));
}

}  // namespace
