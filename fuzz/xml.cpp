// XML documents, plain or compressed, through every way in: text in memory (the scanner), a character
// source (token by token) and a file through the file layer, whose text mode drops CR bytes. All must
// build the same tree.
#include <algorithm>
#include <string>

#include "fuzzfiles.h"
#include "require.h"
#include "support/xmldump.h"
#include "xml/getchar.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

// The tree one way of reading builds, as text; the tree itself is gone before the next is built.
template <class Read>
std::string TreeOf(Read read) {
  TXmlNode root;
  read(root);
  return DumpXmlTree(root);
}

void RequireSame(const std::string& expected, const std::string& tree, const char* way) {
  Require(tree == expected, "Read %s, the tree differs.\nExpected: %s\nGot: %s", way, expected.c_str(),
          tree.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const std::string tree = TreeOf([&](TXmlNode& root) { root.ParseString(text, size); });
  const bool compressed = hmIsZxml(text, size);
  if (!compressed) {
    RequireSame(tree, TreeOf([&](TXmlNode& root) {
                  TGetCharString source(text, size);
                  root.Parse(&source);
                }),
                "token by token");
  }

  std::string expected = tree;
  if (!compressed) {
    std::string withoutCr(text, size);
    withoutCr.erase(std::remove(withoutCr.begin(), withoutCr.end(), '\r'), withoutCr.end());
    expected = TreeOf([&](TXmlNode& root) { root.ParseString(withoutCr.data(), withoutCr.size()); });
  }
  const InputFile file("fuzz.xml", data, size);
  RequireSame(expected, TreeOf([&](TXmlNode& root) { root.ParseFile(file.name()); }),
              "through the file layer");
  return 0;
}
