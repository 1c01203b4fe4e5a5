// Parsing XML documents: game-sized ones from memory, compressed, and from a file through the file layer;
// real documents found on this machine (from Debian packages; each is skipped, with a message, when it
// is not there) and the game's French string table. Each beside expat on the same document (the limit),
// building the same tree and building nothing. The ratios of CPU time come at the end, each beside the
// goal: at least expat's speed.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file/file.h"
#include "support/documents.h"
#include "support/filesandbox.h"
#include "support/ratioreport.h"
#include "support/tempdir.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

constexpr double kGoalRatio = 1;  // the engine's reader over expat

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

// False when expat finds the document is not well-formed.
bool ParseWithExpat(const std::string& xml, bool buildTree) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  TXmlNode root;
  ExpatTree tree(root);
  if (buildTree) {
    XML_SetUserData(parser, &tree);
    XML_SetElementHandler(parser, ExpatTree::Start, ExpatTree::End);
    XML_SetCharacterDataHandler(parser, ExpatTree::Text);
  }
  const bool parsed = XML_Parse(parser, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  benchmark::DoNotOptimize(root.GetChild("catalogue"));
  return parsed;
}

void RunExpat(benchmark::State& state, const std::string& xml, bool buildTree) {
  for (auto _ : state) {
    if (!ParseWithExpat(xml, buildTree)) return state.SkipWithError("expat: not well-formed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void RunParse(benchmark::State& state, const std::string& xml) {
  for (auto _ : state) {
    TXmlNode root;
    root.ParseString(xml.data(), xml.size());
    benchmark::DoNotOptimize(root.GetChild("catalogue"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_ExpatTree(benchmark::State& state) {
  RunExpat(state, MakeXmlDocument(static_cast<int>(state.range(0)), true), true);
}
BENCHMARK(BM_ExpatTree)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ExpatScan(benchmark::State& state) {
  RunExpat(state, MakeXmlDocument(static_cast<int>(state.range(0)), true), false);
}
BENCHMARK(BM_ExpatScan)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ParsePlain(benchmark::State& state) {
  RunParse(state, MakeXmlDocument(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_ParsePlain)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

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

// Documents the reader did not write: large ones from Debian packages, and the game's French strings.
struct TRealDocument {
  const char* name;
  const char* path;
  const char* package;  // that installs it; null for the game's own
};
const TRealDocument kRealDocuments[] = {
    {"freedesktop.org.xml", "/usr/share/mime/packages/freedesktop.org.xml", "shared-mime-info"},
    {"iso_639-3.xml", "/usr/share/xml/iso-codes/iso_639-3.xml", "iso-codes"},
    {"xkb-base.xml", "/usr/share/X11/xkb/rules/base.xml", "xkb-data"},
    {"wayland.xml", "/usr/share/wayland/wayland.xml", "libwayland-dev"},
    {"strings-fr.xml", HM_SOURCE_DIR "/assets/strings/fr/strings.xml", nullptr},
};

// Parsing each real document beside expat; adds the pairs whose ratios are printed.
void RegisterRealDocuments(std::vector<TBenchmarkPair>& pairs) {
  for (const TRealDocument& document : kRealDocuments) {
    auto xml = std::make_shared<const std::string>(ReadWholeFile(document.path));
    if (xml->empty()) {
      std::fprintf(stderr, "bench_xml: %s is not on this machine%s%s%s: skipped\n", document.path,
                   document.package ? " (Debian package " : "", document.package ? document.package : "",
                   document.package ? ")" : "");
      continue;
    }
    const std::string parse = std::string("BM_Parse/") + document.name;
    const std::string tree = std::string("BM_ExpatTree/") + document.name;
    const std::string scan = std::string("BM_ExpatScan/") + document.name;
    benchmark::RegisterBenchmark(parse.c_str(), [xml](benchmark::State& state) {
      RunParse(state, *xml);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(tree.c_str(), [xml](benchmark::State& state) {
      RunExpat(state, *xml, true);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(scan.c_str(), [xml](benchmark::State& state) {
      RunExpat(state, *xml, false);
    })->Unit(benchmark::kMicrosecond);
    pairs.push_back({parse, tree, kGoalRatio});
    pairs.push_back({parse, scan, kGoalRatio});
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<TBenchmarkPair> pairs = {{"BM_ParsePlain", "BM_ExpatTree", kGoalRatio},
                                       {"BM_ParsePlain", "BM_ExpatScan", kGoalRatio}};
  RegisterRealDocuments(pairs);
  return RunBenchmarksWithRatios(argc, argv, pairs);
}
