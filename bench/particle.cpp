// Particle systems: the stack machine beside the same arithmetic written in C++, the 2D renderer's
// drawing, and a frame's update of 20 running effects. The drawing benchmark needs a display
// (xvfb-run -a bench_particle).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/asset.h"
#include "particle/luaparticlesystem.h"
#include "particle/particlecollection.h"
#include "platform/platform.h"
#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "support/gltestdisplay.h"
#include "support/imagefiles.h"

namespace {

constexpr int kParticles = 10000;
constexpr int kInstructions = 20;

// Moves, falls and ages: 7 + 7 + 6 instructions.
const char kMotion[] =
    "pAge = Allocate(1) RequireVelocity() SetNumParticles(10000) "
    "pVelocity:Init(Vec2(fRange(-50, 50), fRange(-200, -100))) "
    "pPosition:Anim(pPosition + fTimeScale(pVelocity)) "
    "pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 300))) "
    "pAge:Anim(pAge + fAge())";

// The world of every benchmark: a platform for the GUIDs, assets and, when there is one, a display.
struct World {
  World() {
    images.Add("fx/dot.png",
               EncodeRgbaPng(16, 16, [](int x, int y) { return 0xFFFFFF00u | uint32_t(x * y); }));
  }
  TAssetManager assets;
  GLTestDisplay display;
  MemoryFiles images;
  TPlatform platform;
};

World& TheWorld() {
  static World world;
  return world;
}

std::unique_ptr<TLuaParticleSystem> MotionSystem() {
  TheWorld();
  auto system = std::make_unique<TLuaParticleSystem>();
  system->Init(kMotion);
  system->CreateParticles(kParticles);
  return system;
}

void SetTimePerInstruction(benchmark::State& state) {
  state.counters["per_particle_instruction"] =
      benchmark::Counter(double(kParticles) * kInstructions,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParticleMachine(benchmark::State& state) {
  std::unique_ptr<TLuaParticleSystem> system = MotionSystem();
  if (system->GetAnimStream().size() != size_t(kInstructions))
    return state.SkipWithError("not 20 instructions");
  for (auto _ : state) system->ProcessParticles(16);
  SetTimePerInstruction(state);
}
BENCHMARK(BM_ParticleMachine);

// The same three statements on the same records, written in C++.
void BM_PlainCppMotion(benchmark::State& state) {
  std::unique_ptr<TLuaParticleSystem> system = MotionSystem();
  const std::list<float*>& live = system->GetParticles().mLive;
  const uint32_t elapsed = 16;
  for (auto _ : state) {
    for (float* p : live) {
      p[0] += float(elapsed) * p[11] / 1000.0f;
      p[1] += float(elapsed) * p[12] / 1000.0f;
      p[12] += float(elapsed) * 300.0f / 1000.0f;
      p[10] += float(elapsed);
    }
    benchmark::ClobberMemory();
  }
  SetTimePerInstruction(state);
}
BENCHMARK(BM_PlainCppMotion);

// 1000 dots spread over the display; empty without a display.
std::unique_ptr<TLuaParticleSystem> DotSystem() {
  if (!TheWorld().display.IsOpen()) return nullptr;
  auto system = std::make_unique<TLuaParticleSystem>();
  system->Init(
      "SetNumParticles(1000) SetTexture('fx/dot.png') pPosition:Init(Vec2(fRange(0, 800), fRange(0, 600)))");
  system->CreateParticles(1000);
  return system;
}

void BM_Draw1000Particles(benchmark::State& state) {
  std::unique_ptr<TLuaParticleSystem> system = DotSystem();
  if (!system) return state.SkipWithError("no OpenGL display");
  TRenderer* renderer = TRenderer::GetInstance();
  for (auto _ : state) {
    renderer->BeginDraw(false);
    renderer->Begin2d();
    system->Draw(TVec3());
    renderer->End2d();
    renderer->EndDraw(false);
    glFinish();
  }
}
BENCHMARK(BM_Draw1000Particles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The main thread's part of drawing 1000 particles: filling the vertices and handing them over.
void BM_Draw1000ParticlesCpu(benchmark::State& state) {
  std::unique_ptr<TLuaParticleSystem> system = DotSystem();
  if (!system) return state.SkipWithError("no OpenGL display");
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->BeginDraw(false);
  renderer->Begin2d();
  for (auto _ : state) system->Draw(TVec3());
  renderer->End2d();
  renderer->EndDraw(false);
  glFinish();
}
BENCHMARK(BM_Draw1000ParticlesCpu)->Unit(benchmark::kMicrosecond);

// A frame of 20 running effects of about 150 live particles each: the script's Update, spawning, the
// animation stream.
void BM_UpdateTwentySystems(benchmark::State& state) {
  TheWorld();
  const char* effect =
      "SetNumParticles(200) pAge = Allocate(1) SetUpGravity(500) "
      "pPosition:Init(f2dRadius(3)) pVelocity:Init(Vec2(fRange(-90, 90), fRange(-320, -180))) "
      "pPosition:Anim(pPosition + fTimeScale(pVelocity)) pAge:Anim(pAge + fAge()) "
      "pColor:Anim(Color(1, 0.6, 0.2, fFade(pAge, 1, 600, 0))) Anim(fExpire(fGreater(pAge, 600))) "
      "local emit = NewParticleGenerator() function Update(seconds) CreateParticles(emit(250, seconds * "
      "1000)) end";
  std::vector<std::unique_ptr<TLuaParticleSystem>> systems;
  for (int i = 0; i < 20; ++i) {
    systems.push_back(std::make_unique<TLuaParticleSystem>());
    systems.back()->Init(effect);
    for (int warm = 0; warm < 60; ++warm) systems.back()->Update(16);
  }
  for (auto _ : state) {
    for (const auto& system : systems) system->Update(16);
  }
  int live = 0;
  for (const auto& system : systems) live += system->GetParticles().GetCount();
  state.counters["live_particles"] = live;
}
BENCHMARK(BM_UpdateTwentySystems)->Unit(benchmark::kMicrosecond);

}  // namespace
