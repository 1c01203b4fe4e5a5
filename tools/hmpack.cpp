// Packs a folder into an asset archive, or lists an archive's entries.
//   hmpack OUT.hmp DIR        every file under DIR, named by its path below DIR
//   hmpack --list FILE.hmp    one line per entry: its size in bytes, then its name
#include <cstdio>
#include <cstring>
#include <vector>

#include "file/flatfile.h"
#include "file/flatfilewriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: hmpack OUT.hmp DIR\n       hmpack --list FILE.hmp\n");
  return 2;
}

int List(const char* archive) {
  std::vector<TFlatFile::TEntry> entries;
  if (!TFlatFile::ReadTable(archive, entries)) {
    std::fprintf(stderr, "hmpack: cannot read the archive %s\n", archive);
    return 1;
  }
  for (const TFlatFile::TEntry& entry : entries) std::printf("%10u  %s\n", entry.size, entry.name.c_str());
  return 0;
}

int Pack(const char* archive, const char* folder) {
  TFlatFileWriter writer;
  if (!writer.AddFolder(folder) || !writer.Write(archive)) {
    std::fprintf(stderr, "hmpack: %s was not written\n", archive);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  if (std::strcmp(argv[1], "--list") == 0) return List(argv[2]);
  return Pack(argv[1], argv[2]);
}
