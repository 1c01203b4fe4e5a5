// Packs a folder into an asset archive, or lists an archive's entries.
//   hmpack OUT.hmp DIR             every file under DIR, named by its path below DIR
//   hmpack OUT.hmp DIR NAME...     only the named files under DIR, in the order given
//   hmpack --list FILE.hmp         one line per entry: its size in bytes, then its name
#include <cstdio>
#include <cstring>
#include <vector>

#include "file/flatfile.h"
#include "file/flatfilewriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: hmpack OUT.hmp DIR [NAME...]\n       hmpack --list FILE.hmp\n");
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

// The build names what belongs in an archive, so that a staged file left over from an older build
// never slips in.
bool AddNamed(TFlatFileWriter& writer, const str& folder, int count, char** names) {
  for (int i = 0; i < count; ++i) {
    if (!writer.AddFile(names[i], folder + "/" + names[i])) return false;
  }
  return true;
}

int Pack(const char* archive, const char* folder, int count, char** names) {
  TFlatFileWriter writer;
  const bool added = count > 0 ? AddNamed(writer, folder, count, names) : writer.AddFolder(folder);
  if (!added || !writer.Write(archive)) {
    std::fprintf(stderr, "hmpack: %s was not written\n", archive);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return List(argv[2]);
  if (argc < 3 || std::strcmp(argv[1], "--list") == 0) return Usage();
  return Pack(argv[1], argv[2], argc - 3, argv + 3);
}
