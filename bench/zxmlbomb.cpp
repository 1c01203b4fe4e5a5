// Compressed documents that inflate far beyond their size ("bombs"): the time and the peak heap one
// parse costs. The 65 KB one that declares 64 MiB of empty elements (fuzz/regressions/zxml), and the
// worst the bound on compressed text lets through: empty elements up to kZxmlMaxText, a tree of 2^17
// elements from about 500 bytes. The goal: under 0.5 s of CPU time and 64 MB each, printed at the end.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "support/ratioreport.h"
#include "support/tempdir.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

constexpr double kGoalSeconds = 0.5;
constexpr double kGoalPeakMB = 64;

std::atomic<size_t> gHeap{0};
std::atomic<size_t> gPeak{0};

void* Allocate(size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  const size_t heap = gHeap += malloc_usable_size(block);
  for (size_t peak = gPeak; heap > peak && !gPeak.compare_exchange_weak(peak, heap);) {
  }
  return block;
}

void Release(void* block) {
  if (!block) return;
  gHeap -= malloc_usable_size(block);
  std::free(block);
}

void ParseBomb(benchmark::State& state, const std::string& container) {
  for (auto _ : state) {
    gPeak = gHeap.load();
    const size_t before = gHeap;
    TXmlNode root;
    root.ParseString(container.data(), container.size());
    benchmark::DoNotOptimize(root.GetChild("a"));
    state.counters["peak_MB"] = double(gPeak - before) / 1e6;
  }
  state.counters["compressed_KB"] = double(container.size()) / 1e3;
}

void BM_RegressionBomb(benchmark::State& state) {
  ParseBomb(state, ReadWholeFile(HM_SOURCE_DIR "/fuzz/regressions/zxml/64-mib-of-empty-elements.zxml"));
}
BENCHMARK(BM_RegressionBomb)->Unit(benchmark::kMillisecond);

void BM_BombAtTheBound(benchmark::State& state) {
  std::string plain;
  while (plain.size() + 4 <= kZxmlMaxText) plain += "<a/>";
  ParseBomb(state, hmCompressZxml(plain.data(), plain.size()));
}
BENCHMARK(BM_BombAtTheBound)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<TBenchmarkGoal> goals;
  for (const char* bomb : {"BM_RegressionBomb", "BM_BombAtTheBound"}) {
    goals.push_back({bomb, TBenchmarkGoal::kCpuSeconds, kGoalSeconds});
    goals.push_back({bomb, "peak_MB", kGoalPeakMB});
  }
  return RunBenchmarksWithRatios(argc, argv, {}, goals);
}

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
void operator delete(void* block, size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, size_t) noexcept {
  Release(block);
}
