// Writes the compressed ("ZXML") form of an XML document or string table.
//   zxml IN OUT
#include <cstdio>
#include <string>

#include "file/file.h"
#include "xml/zxml.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zxml IN OUT\n");
    return 2;
  }
  TFile in;
  std::string text;
  if (!in.OpenPath(argv[1], kFileRead) || !in.ReadWhole(text)) {
    std::fprintf(stderr, "zxml: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string container = hmCompressZxml(text.data(), text.size());
  TFile out;
  if (container.empty() || !out.OpenPath(argv[2], kFileWrite) ||
      out.Write(container.data(), container.size()) != container.size() || !out.Close()) {
    std::fprintf(stderr, "zxml: %s was not written\n", argv[2]);
    return 1;
  }
  return 0;
}
