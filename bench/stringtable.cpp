// Loading a game-sized string table and looking texts up, plain and with arguments and references.
#include <benchmark/benchmark.h>

#include <string>

#include "support/documents.h"
#include "support/filesandbox.h"
#include "xml/stringtable.h"
#include "xml/zxml.h"

namespace {

constexpr int kRows = 2000;

void BM_LoadTable(benchmark::State& state) {
  FileSandbox sandbox;
  const std::string plain = MakeStringTable(kRows);
  const bool compressed = state.range(0) != 0;
  sandbox.Write("assets/strings.xml", compressed ? hmCompressZxml(plain.data(), plain.size()) : plain);
  sandbox.Rescan();
  for (auto _ : state) {
    TStringTable table;
    benchmark::DoNotOptimize(table.LoadStringTable("strings.xml"));
  }
  state.SetLabel(compressed ? "compressed" : "plain");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_LoadTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Label 1 has a plain text, label 10 an argument, label 40 an argument and a reference.
void BM_GetString(benchmark::State& state) {
  FileSandbox sandbox;
  sandbox.Write("assets/strings.xml", MakeStringTable(kRows));
  sandbox.Rescan();
  TStringTable table;
  table.LoadStringTable("strings.xml");
  const str label = str::getFormatted("LABEL_%d", static_cast<int>(state.range(0)));
  const str score = "1250";
  for (auto _ : state) benchmark::DoNotOptimize(table.GetString(label, score));
}
BENCHMARK(BM_GetString)->Arg(1)->Arg(10)->Arg(40);

}  // namespace
