// mkmvec: converts a TrueType or OpenType face into a ".mvec" vector font, or into a C++ array holding
// one.
//
//   mkmvec [--ranges LIST] [--array NAME --header HEADER] FONT OUTPUT
//
// LIST is comma-separated code points and ranges (32-126,161-255,8364); without it the Latin-1 and
// Latin Extended-A letters, general punctuation, currency and letterlike symbols are taken, where the
// face has them. With --array the output is a C++ source defining NAME and NAMESize that includes HEADER.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fontconverter.h"
#include "mvecwriter.h"
#include "text/mvecfont.h"

namespace {

const char kDefaultRanges[] = "32-126,160-383,710,732,8206-8231,8234-8303,8352-8399,8448-8579,65533";

bool ParseRanges(const std::string& text, std::vector<CodeRange>* ranges) {
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    char* end = nullptr;
    const unsigned long first = std::strtoul(item.c_str(), &end, 10);
    unsigned long last = first;
    if (*end == '-') last = std::strtoul(end + 1, &end, 10);
    if (item.empty() || *end != '\0' || last < first || last > 0x10FFFF) return false;
    ranges->push_back({uint32_t(first), uint32_t(last)});
  }
  return !ranges->empty();
}

int Usage() {
  std::fprintf(stderr, "usage: mkmvec [--ranges LIST] [--array NAME --header HEADER] FONT OUTPUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rangeText = kDefaultRanges, arrayName, header;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--ranges" || arg == "--array" || arg == "--header") && i + 1 < argc) {
      (arg == "--ranges" ? rangeText : arg == "--array" ? arrayName : header) = argv[++i];
    } else if (arg.compare(0, 2, "--") == 0) {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  std::vector<CodeRange> ranges;
  if (files.size() != 2 || arrayName.empty() != header.empty()) return Usage();
  if (!ParseRanges(rangeText, &ranges)) {
    std::fprintf(stderr, "mkmvec: bad code-point list \"%s\"\n", rangeText.c_str());
    return 2;
  }

  FontConverter converter;
  std::vector<mvec::TGlyph> glyphs;
  std::string error;
  if (!converter.Open(files[0], &error) || !converter.Convert(ranges, &glyphs, &error)) {
    std::fprintf(stderr, "mkmvec: %s\n", error.c_str());
    return 1;
  }
  if (glyphs.empty() || glyphs.size() > 0xFFFF) {
    std::fprintf(stderr, "mkmvec: %s holds %zu glyphs of the code points asked for\n", files[0].c_str(),
                 glyphs.size());
    return 1;
  }
  const std::string image = mvec::BuildImage(glyphs);
  str problem;
  if (!TMvecFont::CheckImage(reinterpret_cast<const unsigned char*>(image.data()), image.size(), &problem)) {
    std::fprintf(stderr, "mkmvec: the font made from %s does not load: %s\n", files[0].c_str(),
                 problem.c_str());
    return 1;
  }

  std::string output = image;
  if (!arrayName.empty()) {
    const std::string comment = "// Made by tools/mkmvec from " + files[0].substr(files[0].rfind('/') + 1) +
                                " (" + std::to_string(glyphs.size()) + " glyphs); do not edit.\n#include \"" +
                                header + "\"\n";
    output = CppArray(arrayName, image, comment);
  }
  std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
  out << output;
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkmvec: cannot write %s\n", files[1].c_str());
    return 1;
  }
  return 0;
}
