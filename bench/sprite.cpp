// Sprites under Xvfb with Mesa's software renderer: resuming animated sprites' frame scripts, a frame of
// 50 animated sprites, and a frame of 2,000 plain sprites in a tree beside the same 2,000 quads drawn
// straight from the texture (the limit: a sprite should cost no more than its quad, by the main thread's
// CPU time, printed at the end). Run with a display (xvfb-run -a bench_sprite).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/asset.h"
#include "platform/platform.h"
#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "sprite/sprite.h"
#include "support/animationfiles.h"
#include "support/faketime.h"
#include "support/gltestdisplay.h"
#include "support/imagefiles.h"
#include "support/ratioreport.h"
#include "task/tasklist.h"

namespace {

constexpr double kGoalSpriteOverQuad = 1.0;
constexpr int kPlainSprites = 2000;
constexpr int kAnimatedSprites = 50;

// The display, the platform with its task list, the sheets and the sprite trees, made once.
struct Scene {
  Scene() {
    images.Add("quad.png", EncodeRgbaPng(64, 64, [](int x, int y) {
                 return uint32_t(x * 4) << 24 | uint32_t(y * 4) << 16 | 0xFF80u;
               }));
    images.Add("anims/walk.png", EncodeRgbaPng(256, 64, [](int x, int y) {
                 return uint32_t(x) << 24 | uint32_t(y * 4) << 16 | 0xFF80u;
               }));
    images.Add(
        "anims/walk.xml",
        AnimationXml("walk.png", 4, 64, "function DoAnim() delay(16) while true do frames{1,2,3,4} end end"));
    if (!display.IsOpen()) return;
    quad = TTexture::Get("quad.png");
    plainRoot = TSprite::Create(0);
    for (int i = 0; i < kPlainSprites; ++i) {
      std::shared_ptr<TSprite> sprite = TSprite::Create(0, quad);
      Place(*sprite, i);
      plainRoot->AddChild(sprite);
    }
    animatedRoot = TSprite::Create(0);
    for (int i = 0; i < kAnimatedSprites; ++i) {
      std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
      sprite->SetTexture(TAnimatedTexture::Get("anims/walk"));
      Place(*sprite, i);
      animatedRoot->AddChild(sprite);
      sprite->Play("DoAnim");
    }
  }
  ~Scene() {
    // Sprites before the platform that runs their scripts.
    plainRoot.reset();
    animatedRoot.reset();
  }

  // Spread over the 800x600 display, blended and slightly turned, as bench_render places its quads.
  static void Place(TSprite& sprite, int i) {
    TDrawSpec& spec = sprite.mDrawSpec;
    spec.mMatrix.Rotate(float(i % 7) * 0.1f);
    spec.mMatrix(2, 0) = float(32 + (i * 37) % 736);
    spec.mMatrix(2, 1) = float(32 + (i * 53) % 536);
    spec.mAlpha = 0.8f;
  }
  // One idle pass 16 ms on: every animated sprite's coroutine is resumed once.
  void Tick() {
    time.Advance(16);
    platform.GetTaskList()->DoAll(TTask::kIdleContext);
  }

  FakeTime time;
  TAssetManager assets;
  GLTestDisplay display;
  MemoryFiles images;
  TPlatform platform;
  std::shared_ptr<TTexture> quad;
  std::shared_ptr<TSprite> plainRoot;
  std::shared_ptr<TSprite> animatedRoot;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void DrawFrame(const std::function<void()>& draw) {
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->BeginDraw(false);
  renderer->Begin2d();
  renderer->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1));
  draw();
  renderer->End2d();
  renderer->EndDraw(false);
  glFinish();
}

const TDrawSpec kOrigin(TVec2(), 1, 1, 0);

void BM_AnimatedSpriteResume(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.animatedRoot) return state.SkipWithError("no OpenGL display");
  for (auto _ : state) scene.Tick();
  state.counters["per_resume"] = benchmark::Counter(
      kAnimatedSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatedSpriteResume)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnimatedSprites(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.animatedRoot) return state.SkipWithError("no OpenGL display");
  for (auto _ : state) {
    scene.Tick();
    DrawFrame([&] { scene.animatedRoot->Draw(kOrigin, -1); });
  }
  state.counters["sprites"] = kAnimatedSprites;
}
BENCHMARK(BM_FrameOfAnimatedSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameOfPlainSprites(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.plainRoot) return state.SkipWithError("no OpenGL display");
  for (auto _ : state) DrawFrame([&] { scene.plainRoot->Draw(kOrigin, -1); });
  state.counters["sprites"] = kPlainSprites;
}
BENCHMARK(BM_FrameOfPlainSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same quads as BM_FrameOfPlainSprites, each drawn straight from the texture with its spec.
void BM_FrameOfTexturedQuads(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.plainRoot) return state.SkipWithError("no OpenGL display");
  for (auto _ : state) {
    DrawFrame([&] {
      for (const std::shared_ptr<TSprite>& sprite : scene.plainRoot->GetChildren())
        scene.quad->DrawSprite(sprite->mDrawSpec);
    });
  }
  state.counters["quads"] = kPlainSprites;
}
BENCHMARK(BM_FrameOfTexturedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's CPU time per sprite and per quad, without the rasteriser's threads.
void CpuPerItem(benchmark::State& state, const std::function<void()>& draw) {
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->BeginDraw(false);
  renderer->Begin2d();
  for (auto _ : state) draw();
  renderer->End2d();
  renderer->EndDraw(false);
  glFinish();
  state.counters["cpu_per_item"] = benchmark::Counter(
      kPlainSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EngineCpuPerSprite(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.plainRoot) return state.SkipWithError("no OpenGL display");
  CpuPerItem(state, [&] { scene.plainRoot->Draw(kOrigin, -1); });
}
BENCHMARK(BM_EngineCpuPerSprite);

void BM_EngineCpuPerQuad(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.plainRoot) return state.SkipWithError("no OpenGL display");
  CpuPerItem(state, [&] {
    for (const std::shared_ptr<TSprite>& sprite : scene.plainRoot->GetChildren())
      scene.quad->DrawSprite(sprite->mDrawSpec);
  });
}
BENCHMARK(BM_EngineCpuPerQuad);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"BM_EngineCpuPerSprite", "BM_EngineCpuPerQuad", kGoalSpriteOverQuad}});
}
