// Random draws as the particle systems make them, one or several per particle per frame.
#include <benchmark/benchmark.h>

#include "core/random.h"

namespace {

void BM_Rand32(benchmark::State& state) {
  TRandom random;
  for (auto _ : state) benchmark::DoNotOptimize(random.Rand32());
}
BENCHMARK(BM_Rand32);

void BM_RandFloat(benchmark::State& state) {
  TRandom random;
  for (auto _ : state) benchmark::DoNotOptimize(random.RandFloat());
}
BENCHMARK(BM_RandFloat);

void BM_RandRange(benchmark::State& state) {
  TRandom random;
  for (auto _ : state) benchmark::DoNotOptimize(random.RandRange(10, 250));
}
BENCHMARK(BM_RandRange);

void BM_SeedArray(benchmark::State& state) {
  const uint32_t seeds[] = {1, 2, 3, 4};
  TRandom random;
  for (auto _ : state) {
    random.SeedArray(seeds, 4);
    benchmark::DoNotOptimize(random);
  }
}
BENCHMARK(BM_SeedArray);

}  // namespace
