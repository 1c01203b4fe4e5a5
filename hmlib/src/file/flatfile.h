#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "file/file.h"
#include "file/filedata.h"

// One entry of a packed asset archive (".hmp"), read through a stream of its own on the archive file.
// The archive: "HMPK", a signed 32-bit entry count, then per entry a name length byte, the name ('/'
// between folders), the data offset from the start of the file and the data size (little-endian, 32
// bits); the data lies anywhere at those offsets, uncompressed.
class TFlatFile : public TFileData {
 public:
  struct TEntry {
    str name;
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  // Reads every archive lying directly in folder into the map.
  static void InitFlatFiles(const str& folder, std::map<str, TResourceLocation>& map);
  // Maps the entries of one archive (lower-cased names), replacing entries of the same names.
  static void ReadFlatFile(std::map<str, TResourceLocation>& map, const str& archivePath);
  // Reads an archive's entry table. False when the file cannot be read or is not an archive. Entries
  // whose data lies outside the file are left out, and a table that ends early keeps the entries
  // before the cut; both with a message, and *whole, when given, turns false.
  static bool ReadTable(const str& archivePath, std::vector<TEntry>& entries, bool* whole = nullptr);

  enum class EState { kWhole, kMissing, kUnreadable, kDamaged };
  // Whether the archive at the path can be used whole: kDamaged when it is not an archive, its table
  // ends early or an entry's data lies outside the file (a truncated copy), with a message.
  static EState CheckArchive(const str& archivePath);

  // Disk paths of the archives read so far; an entry's location holds its archive's index here.
  static std::vector<str> mFlatFiles;

  ~TFlatFile() override;
  bool Open(const TResourceLocation& location, eFileMode mode) override;
  bool Close() override;
  void Unget() override;
  void Seek(long offset, eFileSeek origin) override;
  long Size() override { return mSize; }
  long Tell() override { return mPosition; }
  unsigned long Read(void* buffer, unsigned long count) override;
  unsigned long Write(const void* buffer, unsigned long count) override { return 0; }
  bool AtEOF() override { return mAtEnd; }

 private:
  TFile mArchive;
  eFileMode mMode = kFileRead;
  uint32_t mOffset = 0;
  uint32_t mSize = 0;
  uint32_t mPosition = 0;
  bool mAtEnd = true;
};
