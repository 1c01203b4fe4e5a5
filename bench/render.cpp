// Drawing under Xvfb with Mesa's software renderer: frames of 500 to 100,000 textured quads as the engine
// draws them, beside a plain OpenGL program drawing the same quads (the limit), compared by the main
// thread's CPU time a quad, with the main thread's minor page faults a frame; and a texture lock and
// unlock. Both run on the C library's allocator as the game sets it up. Run with a display
// (xvfb-run -a bench_render); the ratios come at the end, each beside the goal of 1.3
// (--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true for steady ones), and the
// engine's page faults a frame beside the goal of none.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/asset.h"
#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/gltestdisplay.h"
#include "support/imagefiles.h"
#include "support/ratioreport.h"

namespace {

constexpr int kSide = 64;
// The engine's time over the limit's at every size of frame.
constexpr double kGoalRatio = 1.3;
constexpr double kGoalFaultsPerFrame = 0;

uint32_t SpritePixel(int x, int y) {
  return uint32_t(x * 4) << 24 | uint32_t(y * 4) << 16 | 0xFF80u;
}

// The display, the asset registry and the sprite image, made once for every benchmark.
struct Scene {
  Scene() {
    images.Add("quad.png", EncodeRgbaPng(kSide, kSide, SpritePixel));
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

// Where quad i of a frame goes: spread over the 800x600 display, each slightly turned.
struct Placement {
  explicit Placement(int i)
      : x(float(32 + (i * 37) % 736)), y(float(32 + (i * 53) % 536)), rotation(float(i % 7) * 0.1f) {}
  float x, y, rotation;
};
constexpr float kAlpha = 0.8f;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

void ReportFrames(benchmark::State& state, int quads, long faults) {
  state.counters["cpu_per_quad"] =
      benchmark::Counter(quads, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["faults_per_frame"] = double(faults) / double(state.iterations());
}

void BM_EngineFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.sprite) return state.SkipWithError("no OpenGL display");
  TRenderer* renderer = TRenderer::GetInstance();
  const int quads = int(state.range(0));
  const long faults = MinorFaults();
  for (auto _ : state) {
    renderer->BeginDraw(false);
    renderer->Begin2d();
    for (int i = 0; i < quads; ++i) {
      const Placement at(i);
      scene.sprite->DrawSprite(at.x, at.y, kAlpha, 1, at.rotation, 0);
    }
    renderer->End2d();
    renderer->EndDraw(false);
    glFinish();
  }
  ReportFrames(state, quads, MinorFaults() - faults);
}
// The first frames compile the software renderer's shaders: they are not measured.
// Frames from a few hundred quads to far more than any screen of the game draws: the cost of a quad
// should not depend on how many there are.
void FrameSizes(benchmark::internal::Benchmark* benchmark) {
  for (int quads : {500, 2000, 8000, 16000, 24000, 32000, 64000, 100000}) benchmark->Arg(quads);
  benchmark->MinWarmUpTime(0.3)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_EngineFrame)->Apply(FrameSizes);

// The limit: the same blended, textured quads as a plain program draws them, computed into one vertex
// array each frame, written into a vertex buffer and drawn with one indexed draw from a buffer of
// indices made once, under state set once a frame.
class PlainQuads {
 public:
  static constexpr int kMaxQuads = 100000;

  PlainQuads() : mIndices(size_t(kMaxQuads) * 6) {
    for (int quad = 0; quad < kMaxQuads; ++quad) {
      const uint32_t pattern[6] = {0, 1, 2, 0, 2, 3};
      for (int i = 0; i < 6; ++i) mIndices[size_t(quad) * 6 + i] = uint32_t(quad) * 4 + pattern[i];
    }
    std::vector<uint32_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) pixels[size_t(y) * kSide + x] = SpritePixel(x, y);
    }
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, pixels.data());
    glGenBuffers(1, &mVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(Vertex)) * kMaxQuads * 4, nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &mIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mIndices.size() * sizeof(uint32_t)), mIndices.data(),
                 GL_STATIC_DRAW);
  }
  ~PlainQuads() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &mVertexBuffer);
    glDeleteBuffers(1, &mIndexBuffer);
    glDeleteTextures(1, &mTexture);
  }

  void DrawFrame(int quads) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, GLTestDisplay::kWidth, GLTestDisplay::kHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, GLTestDisplay::kWidth, GLTestDisplay::kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    mVertices.resize(size_t(quads) * 4);
    const uint8_t alpha = uint8_t(kAlpha * 255);
    const float corners[4][2] = {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < quads; ++i) {
      const Placement at(i);
      const float c = std::cos(at.rotation), s = std::sin(at.rotation);
      for (int k = 0; k < 4; ++k) {
        Vertex& v = mVertices[size_t(i) * 4 + k];
        v.x = at.x + corners[k][0] * c - corners[k][1] * s;
        v.y = at.y + corners[k][0] * s + corners[k][1] * c;
        v.u = uv[k][0];
        v.v = uv[k][1];
        v.rgba[0] = v.rgba[1] = v.rgba[2] = 255;
        v.rgba[3] = alpha;
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(mVertices.size() * sizeof(Vertex)), mVertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex),
                   reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    glFlush();
  }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t rgba[4];
  };
  GLuint mTexture = 0, mVertexBuffer = 0, mIndexBuffer = 0;
  std::vector<uint32_t> mIndices;
  std::vector<Vertex> mVertices;
};

void BM_PlainFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.sprite) return state.SkipWithError("no OpenGL display");
  const int quads = int(state.range(0));
  // The engine's state is left as it was for the benchmarks after this one.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  long faults = 0;
  {
    PlainQuads plain;
    faults = MinorFaults();
    for (auto _ : state) {
      plain.DrawFrame(quads);
      glFinish();
    }
    faults = MinorFaults() - faults;
  }
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
  ReportFrames(state, quads, faults);
}
BENCHMARK(BM_PlainFrame)->Apply(FrameSizes);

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

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, {{"BM_EngineFrame", "BM_PlainFrame", kGoalRatio}},
                                 {{"BM_EngineFrame", "faults_per_frame", kGoalFaultsPerFrame}});
}
