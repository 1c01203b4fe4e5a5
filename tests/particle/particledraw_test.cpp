// Particle systems drawn on a real display, checked by their pixels.
#include <gtest/gtest.h>

#include <fstream>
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

namespace {

constexpr uint32_t kBlack = 0x000000FF;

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
  std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(HM_TEST_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  mImages.Add("particles/sparks.lua", Fixture("particles/sparks.lua"));
  TLuaParticleSystem system;
  TLuaParticleSystem::gRandom->Seed(7);
  ASSERT_TRUE(system.Init("particles/sparks.lua"));
  for (int update = 0; update < 60; ++update) system.Update(16);
  ASSERT_GT(system.GetParticles().GetCount(), 50);
  Draw(system, TVec3(400, 500, 0));
  int lit = 0, stray = 0;
  const std::vector<TColor32> pixels = mDisplay.Pixels(TRect(0, 0, 800, 600));
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const TColor32 pixel = pixels[size_t(y) * 800 + size_t(x)];
      if (pixel.Red() < 40) continue;
      ++lit;
      // Sparks rise at most about 100 pixels and spread at most about 90 to a side.
      if (y < 350 || y > 530 || x < 280 || x > 520) ++stray;
      EXPECT_GE(pixel.Red(), pixel.Blue()) << x << "," << y;  // orange, not white or blue
    }
  }
  EXPECT_GT(lit, 500);
  EXPECT_EQ(stray, 0);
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
