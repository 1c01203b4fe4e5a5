// Packed archives: the entry table, then every entry opened and read whole, backwards and by lines.
#include <string>
#include <vector>

#include "file/file.h"
#include "file/flatfile.h"
#include "file/hmfile.h"
#include "fuzzfiles.h"

namespace {

void ReadEntry(const str& name) {
  TFile* file = hm_open(name.c_str(), kFileRead);
  if (!file) return;
  std::string whole;
  file->ReadWhole(whole);
  char line[64];
  // Reading by lines starts over from the first byte, wherever ReadWhole left the position.
  hm_seek(file, 0, kSeekStart);
  while (hm_gets(file, line, sizeof line)) {
  }
  // Steps to the last byte, reads it, pushes it back and reads it again.
  hm_seek(file, -1, kSeekEnd);
  hm_getc(file);
  hm_ungetc(file);
  hm_getc(file);
  hm_close(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archivePath = UseScratchFolders() + "/fuzz.hmp";
  if (!WriteDiskFile(archivePath, data, size)) return 0;
  std::vector<TFlatFile::TEntry> entries;
  // The table is parsed here on its own; the entries opened below come from mResourceMap, which
  // ReadFlatFile fills.
  TFlatFile::ReadTable(archivePath.c_str(), entries);
  TFile::ShutDownFileSystem();
  TFlatFile::ReadFlatFile(TFile::mResourceMap, archivePath.c_str());
  for (const auto& [name, location] : TFile::mResourceMap) ReadEntry(name);
  TFile::ShutDownFileSystem();
  return 0;
}
