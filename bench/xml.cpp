// Parsing game-sized XML documents: from memory, compressed, and from a file through the file layer.
#include <benchmark/benchmark.h>

#include <string>

#include "file/file.h"
#include "support/documents.h"
#include "support/filesandbox.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

void BM_ParsePlain(benchmark::State& state) {
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TXmlNode root;
    root.ParseString(xml.data(), xml.size());
    benchmark::DoNotOptimize(root.GetChild("catalogue"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParsePlain)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ParseCompressed(benchmark::State& state) {
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)));
  const std::string zxml = hmCompressZxml(xml.data(), xml.size());
  for (auto _ : state) {
    TXmlNode root;
    root.ParseString(zxml.data(), zxml.size());
    benchmark::DoNotOptimize(root.GetChild("catalogue"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseCompressed)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ParseFile(benchmark::State& state) {
  FileSandbox sandbox;
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)));
  sandbox.Write("assets/catalogue.xml", xml);
  sandbox.Rescan();
  for (auto _ : state) {
    TXmlNode root;
    root.ParseFile("catalogue.xml");
    benchmark::DoNotOptimize(root.GetChild("catalogue"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseFile)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_WalkTree(benchmark::State& state) {
  const std::string xml = MakeXmlDocument(500);
  TXmlNode root;
  root.ParseString(xml.data(), xml.size());
  TXmlNode* catalogue = root.GetChild("catalogue");
  for (auto _ : state) {
    int priced = 0;
    str name;
    TXmlNode* dish = nullptr;
    catalogue->ResetChildren();
    while (catalogue->GetNextChild(name, dish)) priced += dish->GetAttribute("price").to_int();
    benchmark::DoNotOptimize(priced);
  }
}
BENCHMARK(BM_WalkTree)->Unit(benchmark::kMicrosecond);

}  // namespace
