// Drawing under Xvfb with Mesa's software renderer: whole frames of textured quads, the engine's own
// CPU time per quad, and a texture lock and unlock. Run with a display (xvfb-run -a bench_render).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/asset.h"
#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/gltestdisplay.h"
#include "support/imagefiles.h"

namespace {

// The display, the asset registry and the sprite image, made once for every benchmark.
struct Scene {
  Scene() {
    images.Add("quad.png", EncodeRgbaPng(64, 64, [](int x, int y) {
                 return uint32_t(x * 4) << 24 | uint32_t(y * 4) << 16 | 0xFF80u;
               }));
    if (display.IsOpen()) sprite = TTexture::Get("quad.png");
  }
  TAssetManager assets;
  GLTestDisplay display;
  MemoryFiles images;
  std::shared_ptr<TTexture> sprite;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Sprites spread over the 800x600 display, each blended and slightly turned.
void DrawQuads(TTexture& sprite, int count) {
  for (int i = 0; i < count; ++i)
    sprite.DrawSprite(float(32 + (i * 37) % 736), float(32 + (i * 53) % 536), 0.8f, 1, float(i % 7) * 0.1f,
                      0);
}

void BM_FrameOfTexturedQuads(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.sprite) return state.SkipWithError("no OpenGL display");
  TRenderer* renderer = TRenderer::GetInstance();
  const int quads = int(state.range(0));
  for (auto _ : state) {
    renderer->BeginDraw(false);
    renderer->Begin2d();
    renderer->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1));
    DrawQuads(*scene.sprite, quads);
    renderer->End2d();
    renderer->EndDraw(false);
    glFinish();
  }
  state.counters["quads"] = quads;
}
BENCHMARK(BM_FrameOfTexturedQuads)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's CPU time only: the engine and the driver's front end, not the rasteriser's threads.
void BM_EngineCpuPerQuad(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.sprite) return state.SkipWithError("no OpenGL display");
  TRenderer* renderer = TRenderer::GetInstance();
  constexpr int kQuads = 2000;
  renderer->BeginDraw(false);
  renderer->Begin2d();
  for (auto _ : state) DrawQuads(*scene.sprite, kQuads);
  renderer->End2d();
  renderer->EndDraw(false);
  glFinish();
  state.counters["cpu_per_quad"] =
      benchmark::Counter(kQuads, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineCpuPerQuad);

void BM_LockUnlock1024(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.sprite) return state.SkipWithError("no OpenGL display");
  std::shared_ptr<TTexture> texture = TTexture::Create(1024, 1024, true);
  for (auto _ : state) {
    TColor32* pixels;
    unsigned pitch;
    texture->Lock(&pixels, &pitch);
    pixels[pitch + 1] = TColor32(1, 2, 3, 4);
    texture->Unlock();
    glFinish();
  }
}
BENCHMARK(BM_LockUnlock1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
