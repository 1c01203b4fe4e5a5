// Particle systems: a 20-instruction stream run in blocks (with and without a data source) and on the
// stack machine, beside the same arithmetic written in C++ over records in a row (the limit); the 2D
// renderer's drawing and its quads alone; and a frame's update of 20 running effects. The drawing
// benchmark needs a display (xvfb-run -a bench_particle). The ratios of CPU time come at the end; the
// streams run in blocks have the goal of 3x the limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/asset.h"
#include "particle/2dparticlerenderer.h"
#include "particle/luaparticlesystem.h"
#include "particle/particlebatch.h"
#include "particle/particlecollection.h"
#include "particle/particlefunction.h"
#include "platform/platform.h"
#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "render/vertexset.h"
#include "support/gltestdisplay.h"
#include "support/imagefiles.h"
#include "support/ratioreport.h"

namespace {

constexpr int kParticles = 10000;
constexpr int kInstructions = 20;
constexpr double kGoalInBlocks = 3;  // the stream in blocks over the C loop

// Moves, falls and ages: 7 + 7 + 6 instructions; the age comes from fAge or from the data source dAge.
const char kMotion[] =
    "pAge = Allocate(1) RequireVelocity() SetNumParticles(10000) "
    "pVelocity:Init(Vec2(fRange(-50, 50), fRange(-200, -100))) "
    "pPosition:Anim(pPosition + fTimeScale(pVelocity)) "
    "pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 300))) "
    "pAge:Anim(pAge + %s)";

// What fAge gives, as a data source: a stream that reads one runs on the stack machine.
class FAgeSource : public TParticleFunction {
 public:
  uint8_t GetReturnSize(int, const uint8_t*) override { return 1; }
  bool Process(TParticleState& particle, TParticleMachineState& machine) override {
    const float age = float(particle.mElapsed);
    return machine.Push(&age, 1);
  }
};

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

// How the stream of kMotion runs.
enum class EMotion {
  kInBlocks,        // built-in operations only, in blocks
  kWithDataSource,  // reading the data source, in blocks
  kOnTheMachine,    // built-in operations only, on the stack machine
};

std::unique_ptr<TLuaParticleSystem> MotionSystem(EMotion motion) {
  TheWorld();
  static FAgeSource age;
  auto system = std::make_unique<TLuaParticleSystem>();
  system->RegisterDataSource("dAge", &age);
  system->Init(str::getFormatted(kMotion, motion == EMotion::kWithDataSource ? "dAge" : "fAge()"));
  system->SetRunInBlocks(motion != EMotion::kOnTheMachine);
  system->CreateParticles(kParticles);
  return system;
}

void SetTimePerParticle(benchmark::State& state) {
  state.counters["per_particle"] = benchmark::Counter(
      double(kParticles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunMotion(benchmark::State& state, EMotion motion) {
  std::unique_ptr<TLuaParticleSystem> system = MotionSystem(motion);
  if (system->GetAnimStream().size() != size_t(kInstructions) || !system->GetAnimBatch())
    return state.SkipWithError("not the stream meant");
  for (auto _ : state) system->ProcessParticles(16);
  SetTimePerParticle(state);
}

// The stream of built-in operations, run one operation at a time over blocks of particles.
void BM_ParticleStreamInBlocks(benchmark::State& state) {
  RunMotion(state, EMotion::kInBlocks);
}
BENCHMARK(BM_ParticleStreamInBlocks);

// The same with the age from a data source, which is called particle by particle.
void BM_ParticleStreamWithDataSource(benchmark::State& state) {
  RunMotion(state, EMotion::kWithDataSource);
}
BENCHMARK(BM_ParticleStreamWithDataSource);

// The stream of built-in operations run on one particle after another by the stack machine.
void BM_ParticleStreamOnTheMachine(benchmark::State& state) {
  RunMotion(state, EMotion::kOnTheMachine);
}
BENCHMARK(BM_ParticleStreamOnTheMachine);

// The limit: the same three statements written in C++, over records of the same width lying in a row.
void BM_PlainCppMotion(benchmark::State& state) {
  constexpr size_t kWidth = 13;  // the ten standard floats, the age, the velocity
  std::vector<float> records(kParticles * kWidth, 1.0f);
  const uint32_t elapsed = 16;
  for (auto _ : state) {
    for (float* p = records.data(); p != records.data() + records.size(); p += kWidth) {
      p[0] += float(elapsed) * p[11] / 1000.0f;
      p[1] += float(elapsed) * p[12] / 1000.0f;
      p[12] += float(elapsed) * 300.0f / 1000.0f;
      p[10] += float(elapsed);
    }
    benchmark::ClobberMemory();
  }
  SetTimePerParticle(state);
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

// A frame with what draw puts in it, to the end of the rasteriser's work.
void DrawFrame(benchmark::State& state, const std::function<void()>& draw) {
  TRenderer* renderer = TRenderer::GetInstance();
  for (auto _ : state) {
    renderer->BeginDraw(false);
    renderer->Begin2d();
    draw();
    renderer->End2d();
    renderer->EndDraw(false);
    glFinish();
  }
}

void BM_Draw1000Particles(benchmark::State& state) {
  std::unique_ptr<TLuaParticleSystem> system = DotSystem();
  if (!system) return state.SkipWithError("no OpenGL display");
  DrawFrame(state, [&] { system->Draw(TVec3()); });
}
BENCHMARK(BM_Draw1000Particles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The part of drawing 1000 particles that is ours, without a display: their quads' vertices.
void BM_Quads1000Particles(benchmark::State& state) {
  TheWorld();
  T2dParticleRenderer renderer;
  std::vector<float> records(1000 * T2dParticleRenderer::kPrototypeSize);
  for (size_t i = 0; i < records.size(); i += T2dParticleRenderer::kPrototypeSize) {
    std::copy_n(renderer.GetPrototypeParticle(), T2dParticleRenderer::kPrototypeSize, &records[i]);
    records[i] = float(i % 800);
  }
  std::vector<TTransformedLitVert> vertices(4000);
  for (auto _ : state) {
    for (size_t i = 0; i < 1000; ++i)
      renderer.MakeQuad2di(&vertices[4 * i], &records[i * T2dParticleRenderer::kPrototypeSize], TVec3(), 1);
    benchmark::DoNotOptimize(vertices.data());
  }
}
BENCHMARK(BM_Quads1000Particles)->Unit(benchmark::kMicrosecond);

// The same frame without the particles: what the particles cost is the difference.
void BM_EmptyFrame(benchmark::State& state) {
  if (!TheWorld().display.IsOpen()) return state.SkipWithError("no OpenGL display");
  DrawFrame(state, [] {});
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"BM_ParticleStreamInBlocks", "BM_PlainCppMotion", kGoalInBlocks},
                                  {"BM_ParticleStreamWithDataSource", "BM_PlainCppMotion", kGoalInBlocks},
                                  {"BM_ParticleStreamOnTheMachine", "BM_PlainCppMotion"}});
}
