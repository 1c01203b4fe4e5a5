// Text: glyphs rasterised and replayed from the span cache at 12, 24 and 48 pixels, the layout of marked-up
// text, and the span cache under a text whose scale changes every frame. Glyphs go into a texture's
// pixels (the engine's own work, without the driver's) and, for replay, also to the screen. Run with a
// display (xvfb-run -a bench_text).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/asset.h"
#include "platform/platform.h"
#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/filesandbox.h"
#include "support/gltestdisplay.h"
#include "text/fontdata.h"
#include "text/hmminivecdraw.h"
#include "text/mvecfont.h"
#include "text/textgraphic.h"

namespace {

const char kSample[] = "Quick brown foxes jump over lazy dogs: 0123456789!";

// The display, the platform with its rasteriser, and a target texture, made once.
struct Scene {
  Scene() {
    if (!display.IsOpen()) return;
    platform.SetUpMiniVecDraw();
    target = TTexture::Create(1024, 64, true);
    font = platform.GetFontData()->GetMvec(TFontData::kDefaultName);
  }
  FileSandbox files;
  TAssetManager assets;
  GLTestDisplay display;
  TPlatform platform;
  std::shared_ptr<TTexture> target;
  TMvecFont* font = nullptr;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Draws the sample line with glyphs of the size in pixels, leaving the pass open (a texture target stays
// locked until Stop); returns the glyphs drawn.
int DrawSample(Scene& scene, float pixels, const std::shared_ptr<TTexture>& target) {
  THmMiniVecDraw* draw = scene.platform.GetMiniVecDraw();
  const float scale = 0.8f * pixels * 4 / (scene.font->GetAscent() + scene.font->GetDescent());
  draw->mScaleX = draw->mScaleY = scale;
  draw->SetColor(1, TColor(0.3f, 0.2f, 0.2f, 1), 1);
  draw->Start(4, pixels, target);
  float pen = 0;
  int glyphs = 0;
  for (const char* c = kSample; *c; ++c) {
    const int glyph = scene.font->GetGlyphIndex(static_cast<unsigned char>(*c));
    draw->Draw(scene.font->GetGlyphData(glyph), int(pen), 0);
    pen += scene.font->GetGlyphAdvance(glyph) * scale;
    ++glyphs;
  }
  return glyphs;
}

void BM_GlyphsRasterised(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.target) return state.SkipWithError("no OpenGL display");
  THmMiniVecDraw* draw = scene.platform.GetMiniVecDraw();
  draw->SetCacheBudget(0);  // nothing is kept: every glyph is rasterised
  int64_t glyphs = 0;
  for (auto _ : state) glyphs += DrawSample(scene, float(state.range(0)), scene.target);
  draw->Stop();
  draw->SetCacheBudget(TSpanCache::kDefaultBudget);
  state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphsRasterised)->Arg(12)->Arg(24)->Arg(48);

void BM_GlyphsReplayed(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.target) return state.SkipWithError("no OpenGL display");
  DrawSample(scene, float(state.range(0)), scene.target);
  int64_t glyphs = 0;
  for (auto _ : state) glyphs += DrawSample(scene, float(state.range(0)), scene.target);
  scene.platform.GetMiniVecDraw()->Stop();
  state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphsReplayed)->Arg(12)->Arg(24)->Arg(48);

// Replayed glyphs drawn on screen as lines, the driver's drawing included.
void BM_GlyphsReplayedOnScreen(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.target) return state.SkipWithError("no OpenGL display");
  TRenderer* renderer = TRenderer::GetInstance();
  int64_t glyphs = 0;
  for (auto _ : state) {
    renderer->BeginDraw(false);
    renderer->Begin2d();
    glyphs += DrawSample(scene, float(state.range(0)), nullptr);
    scene.platform.GetMiniVecDraw()->Stop();
    renderer->End2d();
    renderer->EndDraw(false);
    glFinish();
  }
  state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphsReplayedOnScreen)->Arg(12)->Arg(24)->Arg(48)->UseRealTime();

// 1,000 characters of text with a tag every few words.
std::string MarkedUpText() {
  std::string text;
  for (int i = 0; text.size() < 1000; ++i)
    text += i % 4 == 0   ? "<b>bold words</b> "
            : i % 4 == 1 ? "<font color='D7263D' size='24'>red</font> "
                         : "plain words that wrap ";
  return text.substr(0, 1000);
}

void BM_LayoutPerThousandCharacters(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.target) return state.SkipWithError("no OpenGL display");
  const str text = MarkedUpText().c_str();
  TTextGraphic* graphic = TTextGraphic::Create("", 400, 600, 0, "", 18, TColor(0, 0, 0, 1));
  for (auto _ : state) {
    graphic->RenderText();  // the text is set once; each pass lays it out again
    state.PauseTiming();
    graphic->SetText(str(""));
    graphic->SetText(text);
    state.ResumeTiming();
  }
  TTextGraphic::Destroy(graphic);
}
BENCHMARK(BM_LayoutPerThousandCharacters)->Unit(benchmark::kMicrosecond);

// A text drawn 1,000 frames with a new scale every frame: the cache stays within its budget.
void BM_CacheUnderChangingScale(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.target) return state.SkipWithError("no OpenGL display");
  THmMiniVecDraw* draw = scene.platform.GetMiniVecDraw();
  for (auto _ : state) {
    for (int frame = 0; frame < 1000; ++frame) DrawSample(scene, 12 + frame * 0.03f, scene.target);
  }
  draw->Stop();
  state.counters["cache bytes"] = double(draw->GetCacheBytes());
  state.counters["budget"] = double(TSpanCache::kDefaultBudget);
}
BENCHMARK(BM_CacheUnderChangingScale)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
