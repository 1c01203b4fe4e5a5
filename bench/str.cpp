/*
 * Times common string operations on a typical asset path. The benchmarks share one constant
 * string, and those that modify text work on a copy or a new token made inside the loop.
 */
#include <benchmark/benchmark.h>

#include "core/str.h"

namespace {

const str kPath("assets/gfx/kitchens/italian/counter_background.png");

void BM_StrCopy(benchmark::State& state) {
  for (auto _ : state) {
    str copy(kPath);
    benchmark::DoNotOptimize(copy.c_str());
  }
}
BENCHMARK(BM_StrCopy);

// A shared copy that is then changed pays for its private body.
void BM_StrCopyThenModify(benchmark::State& state) {
  for (auto _ : state) {
    str copy(kPath);
    copy.downcase();
    benchmark::DoNotOptimize(copy.c_str());
  }
}
BENCHMARK(BM_StrCopyThenModify);

void BM_StrReplaceAll(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh copy per pass, because after one replacement its four slashes are gone and a second
    // pass would find nothing to do.
    str path(kPath);
    path.replace("/", "\\", str::kAll);
    benchmark::DoNotOptimize(path.c_str());
  }
}
BENCHMARK(BM_StrReplaceAll);

// The XML reader builds tokens a byte at a time.
void BM_StrOverlayByteByByte(benchmark::State& state) {
  const char* text = kPath.c_str();
  const unsigned length = kPath.length();
  for (auto _ : state) {
    str token;
    for (unsigned i = 0; i < length; ++i) token.overlay(-1, text + i, 1, false);
    token.overlay(-1, "", 0, true);
    benchmark::DoNotOptimize(token.c_str());
  }
}
BENCHMARK(BM_StrOverlayByteByByte);

void BM_StrCompare(benchmark::State& state) {
  // Same length as kPath and equal for the first 36 characters, so the comparison must read well
  // into both.
  const str other("assets/gfx/kitchens/italian/counter_foreground.png");
  for (auto _ : state) benchmark::DoNotOptimize(kPath.compare(other));
}
BENCHMARK(BM_StrCompare);

}  // namespace
