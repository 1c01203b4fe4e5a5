// XML documents, plain or compressed, read from memory and through the file layer. Both ways must build
// the same tree: the file layer's text mode only drops CR bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzfiles.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"
#include "xmltree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  TXmlNode fromMemory;
  std::string withoutCr;
  if (hmIsZxml(text, size)) {
    fromMemory.ParseString(text, size);
  } else {
    withoutCr.assign(text, size);
    withoutCr.erase(std::remove(withoutCr.begin(), withoutCr.end(), '\r'), withoutCr.end());
    fromMemory.ParseString(withoutCr.data(), withoutCr.size());
  }

  const InputFile file("fuzz.xml", data, size);
  TXmlNode fromFile;
  fromFile.ParseFile(file.name());

  const std::string memoryTree = DescribeXmlTree(fromMemory);
  const std::string fileTree = DescribeXmlTree(fromFile);
  if (memoryTree != fileTree) {
    std::fprintf(stderr, "The trees differ.\nFrom memory: %s\nFrom the file: %s\n", memoryTree.c_str(),
                 fileTree.c_str());
    std::abort();
  }
  return 0;
}
