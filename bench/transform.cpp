// The value-type work of every frame: sprite corners through 2D transforms, composed sprite matrices,
// particle positions through 3D matrices and colours packed into vertices.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/color.h"
#include "core/mat.h"

namespace {

// Lays the points out row by row, 800 to a row, so that neighbours differ: index 1605 becomes (5,
// 2).
std::vector<TVec2> Points2(size_t count) {
  std::vector<TVec2> points(count);
  for (size_t i = 0; i < count; ++i) points[i] = TVec2(float(i % 800), float(i / 800));
  return points;
}

TMat3 SpriteMatrix() {
  TMat3 m;
  m.Scale(1.5f, 0.75f);
  m.Rotate(0.3f);
  // Written after the scale and rotation, so neither of them changes the offset.
  m(2, 0) = 400;
  m(2, 1) = 300;
  return m;
}

void BM_TransformPoints2D(benchmark::State& state) {
  const std::vector<TVec2> points = Points2(state.range(0));
  std::vector<TVec2> out(points.size());
  const TMat3 m = SpriteMatrix();
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) out[i] = points[i] * m;
    // Together these two calls make the compiler store the results in each pass; without them the
    // loop could be dropped as unused work.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Counts points, not passes, so the rates at 4 and 4096 can be compared.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformPoints2D)->Arg(4)->Arg(4096);

void BM_ComposeSpriteMatrices(benchmark::State& state) {
  const TMat3 parent = SpriteMatrix();
  TMat3 child;
  child.Rotate(0.1f);
  for (auto _ : state) {
    // Makes the compiler treat child as changed, so the product can't be worked out once before
    // the loop.
    benchmark::DoNotOptimize(child);
    TMat3 composed = child * parent;
    benchmark::DoNotOptimize(composed);
  }
}
BENCHMARK(BM_ComposeSpriteMatrices);

void BM_TransformPoints3D(benchmark::State& state) {
  std::vector<TVec3> points(state.range(0));
  for (size_t i = 0; i < points.size(); ++i) points[i] = TVec3(float(i), float(i) * 0.5f, 1);
  std::vector<TVec3> out(points.size());
  TMat4 m;
  // The axis has length 1, as 0.36 + 0.64 = 1.
  m.RotateAxis(TVec3(0.6f, 0.8f, 0), 0.7f);
  m.Scale(2, 2, 1);
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) out[i] = points[i] * m;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformPoints3D)->Arg(4096);

void BM_PackColors(benchmark::State& state) {
  std::vector<TColor> colors(state.range(0));
  // Red climbs from 0 at index 0 to 1 at index 255 and starts again at 256, so the inputs vary.
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = TColor(float(i % 256) / 255, 0.5f, 0.25f, 1);
  std::vector<TColor32> out(colors.size());
  for (auto _ : state) {
    for (size_t i = 0; i < colors.size(); ++i) out[i] = TColor32(colors[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackColors)->Arg(4096);

}  // namespace
