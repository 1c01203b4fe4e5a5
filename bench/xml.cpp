// Parsing game-sized XML documents: from memory, compressed, and from a file through the file layer;
// beside expat on the same document (the limit), building the same tree and building nothing. The ratios
// of CPU time come at the end.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>
#include <vector>

#include "file/file.h"
#include "support/documents.h"
#include "support/filesandbox.h"
#include "support/ratioreport.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

void BM_ParsePlain(benchmark::State& state) {
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    TXmlNode root;
    root.ParseString(xml.data(), xml.size());
    benchmark::DoNotOptimize(root.GetChild("catalogue"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParsePlain)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

// Expat's callbacks building the tree the engine's reader builds: elements with their attributes, and
// the character data as content.
class ExpatTree {
 public:
  explicit ExpatTree(TXmlNode& root) : mOpen{&root} {}

  static void Start(void* self, const XML_Char* name, const XML_Char** attributes) {
    std::vector<TXmlNode*>& open = static_cast<ExpatTree*>(self)->mOpen;
    TXmlNode* child = open.back()->CreateChild(name);
    for (; attributes[0]; attributes += 2) child->OnAttribute(attributes[0], attributes[1], true);
    open.push_back(child);
  }
  static void End(void* self, const XML_Char*) { static_cast<ExpatTree*>(self)->mOpen.pop_back(); }
  static void Text(void* self, const XML_Char* text, int length) {
    static_cast<ExpatTree*>(self)->mOpen.back()->OnContent(text, length);
  }

 private:
  std::vector<TXmlNode*> mOpen;
};

void ParseWithExpat(const std::string& xml, bool buildTree) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  TXmlNode root;
  ExpatTree tree(root);
  if (buildTree) {
    XML_SetUserData(parser, &tree);
    XML_SetElementHandler(parser, ExpatTree::Start, ExpatTree::End);
    XML_SetCharacterDataHandler(parser, ExpatTree::Text);
  }
  if (XML_Parse(parser, xml.data(), int(xml.size()), XML_TRUE) != XML_STATUS_OK) std::abort();
  XML_ParserFree(parser);
  benchmark::DoNotOptimize(root.GetChild("catalogue"));
}

void BM_ExpatTree(benchmark::State& state) {
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)), true);
  for (auto _ : state) ParseWithExpat(xml, true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ExpatTree)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ExpatScan(benchmark::State& state) {
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)), true);
  for (auto _ : state) ParseWithExpat(xml, false);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ExpatScan)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ParseCompressed(benchmark::State& state) {
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)), true);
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
  const std::string xml = MakeXmlDocument(static_cast<int>(state.range(0)), true);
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
  const std::string xml = MakeXmlDocument(500, true);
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

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"BM_ParsePlain", "BM_ExpatTree"}, {"BM_ParsePlain", "BM_ExpatScan"}});
}
