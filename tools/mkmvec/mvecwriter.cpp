/*
 * Builds the source text in memory, writing each byte as a decimal number with a comma and
 * starting a new line before one would pass 110 characters.
 */
#include "mvecwriter.h"

std::string CppArray(const std::string& name, const std::string& bytes, const std::string& comment) {
  std::string out = comment + "\n// clang-format off\nconst unsigned char " + name + "[] = {\n";
  std::string line;
  for (unsigned char byte : bytes) {
    const std::string number = std::to_string(byte) + ",";
    if (line.size() + number.size() > 110) {
      out += line + "\n";
      line.clear();
    }
    line += number;
  }
  out += line + "\n};\n// clang-format on\nconst unsigned " + name + "Size = sizeof(" + name + ");\n";
  return out;
}
