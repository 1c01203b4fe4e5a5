// String tables: rows read from a file, then texts resolved with arguments and references.
#include <vector>

#include "fuzzfiles.h"
#include "xml/stringtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InputFile file("strings.xml", data, size);
  TStringTable table;
  table.LoadStringTable(file.name());
  std::vector<str> labels;
  table.GetFlashStrings(labels);
  // These fixed labels follow the table's own, so lookups run even when the input yields none.
  for (const char* label : {"LABEL_0", "LABEL_1", "A", "FLASH_1", "flash1_1", ""}) labels.push_back(label);
  for (const str& label : labels) {
    // The arguments look like placeholders themselves, complete or cut short; the same five go in
    // wrapped as Syntax, then as plain strings.
    table.GetString(label, TStringArg::Syntax("%%"), TStringArg::Syntax("%1%"),
                    TStringArg::Syntax("%LABEL_0%"), TStringArg::Syntax("%2"), TStringArg::Syntax("%"));
    table.GetString(label, "%%", "%1%", "%LABEL_0%", "%2", "%");
  }
  return 0;
}
