// Compressed documents: the container as a document and as a string table, and inflated on its own.
#include <string>

#include "fuzzfiles.h"
#include "support/xmldump.h"
#include "xml/stringtable.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string text;
  hmInflateZxml(bytes, size, text, "fuzz input");

  TXmlNode document;
  document.DecompressAndParse(bytes, size);
  DumpXmlTree(document);

  const InputFile file("fuzz.xml", data, size);
  TStringTable table;
  table.MergeStringTable(file.name());
  table.GetString("LABEL_0", "one");
  return 0;
}
