/*
 * Maps the entries of packed archives and serves reads from them. During a scan, InitFlatFiles has
 * ReadFlatFile record each entry as an archive index, an offset and a size. Open later turns such
 * a location into a separate stream on the archive, so handles do not disturb each other's
 * position. Positions are relative to the entry, and mPosition and the stream must move together.
 * The list of archive paths must keep its order as long as the map holds indexes into it.
 */
#include "file/flatfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/littleendian.h"
#include "file/directorysearch.h"
#include "file/seekposition.h"

std::vector<str> TFlatFile::mFlatFiles;

namespace {

const char kMagic[4] = {'H', 'M', 'P', 'K'};

bool ReadU32(TFile& file, uint32_t& value) {
  unsigned char bytes[4];
  if (file.Read(bytes, 4) != 4) return false;
  value = hmReadU32LE(bytes);
  return true;
}

bool ReadEntry(TFile& file, TFlatFile::TEntry& entry) {
  unsigned char length = 0;
  // The length byte is at most 255, so any name fits. No terminator is stored, which is why the
  // string is built with its length.
  char name[256];
  if (file.Read(&length, 1) != 1 || file.Read(name, length) != length) return false;
  entry.name = str(name, length);
  return ReadU32(file, entry.offset) && ReadU32(file, entry.size);
}

}  // namespace

void TFlatFile::InitFlatFiles(const str& folder, std::map<str, TResourceLocation>& map) {
  // Sorted, so that which archive wins a name does not depend on the order of the listing.
  std::vector<str> archives;
  TDirectorySearch search(folder.c_str());
  for (str name; search.GetNextFile(name);) {
    if (name.find(".hmp") != str::npos) archives.push_back(name);
  }
  std::sort(archives.begin(), archives.end());
  // Later archives replace entries of earlier ones: if a.hmp and b.hmp both hold x.png, the one in
  // b.hmp is used.
  for (const str& name : archives) ReadFlatFile(map, folder + "/" + name);
}

void TFlatFile::ReadFlatFile(std::map<str, TResourceLocation>& map, const str& archivePath) {
  std::vector<TEntry> entries;
  if (!ReadTable(archivePath, entries)) return;
  // Taken before the path is appended, so it is that path's index. An archive whose table cannot
  // be read gets none.
  const int index = static_cast<int>(mFlatFiles.size());
  mFlatFiles.push_back(archivePath);
  for (const TEntry& entry : entries) {
    str key = entry.name;
    key.downcase();
    map[key] = TResourceLocation::Archive(index, entry.offset, entry.size);
  }
}

bool TFlatFile::ReadTable(const str& archivePath, std::vector<TEntry>& entries, bool* whole) {
  entries.clear();
  bool ignored = true;
  if (!whole) whole = &ignored;
  *whole = false;
  TFile archive;
  if (!archive.OpenPath(archivePath, kFileRead)) return false;
  char magic[4];
  if (archive.Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) {
    WriteDbg("Not a packed archive: %s", archivePath.c_str());
    return false;
  }
  uint32_t count = 0;
  if (!ReadU32(archive, count)) count = 0;
  const uint64_t fileSize = static_cast<uint64_t>(archive.Size());
  // A negative count reads as no entries.
  *whole = static_cast<int32_t>(count) >= 0;
  for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
    TEntry entry;
    if (!ReadEntry(archive, entry)) {
      WriteDbg("Packed archive %s: the table ends after %d of %d entries", archivePath.c_str(), i,
               static_cast<int32_t>(count));
      *whole = false;
      break;
    }
    // The sum is formed in 64 bits. In 32 bits an offset of 4294967295 with a size of 2 would wrap
    // to 1 and pass as inside the file.
    if (static_cast<uint64_t>(entry.offset) + entry.size > fileSize) {
      WriteDbg("Packed archive %s: the data of %s lies outside the file", archivePath.c_str(),
               entry.name.c_str());
      *whole = false;
      // The table itself is still in step after such an entry, so the following ones can be read.
      // After a cut there is no place to go on from, and the loop ends.
      continue;
    }
    entries.push_back(entry);
  }
  return true;
}

TFlatFile::EState TFlatFile::CheckArchive(const str& archivePath) {
  if (access(archivePath.c_str(), F_OK) != 0) return EState::kMissing;
  TFile archive;
  // Tried separately because ReadTable returns false both for a file it cannot open and for one
  // that is no archive.
  if (!archive.OpenPath(archivePath, kFileRead)) return EState::kUnreadable;
  archive.Close();
  std::vector<TEntry> entries;
  bool whole = false;
  return ReadTable(archivePath, entries, &whole) && whole ? EState::kWhole : EState::kDamaged;
}

TFlatFile::~TFlatFile() {
  Close();
}

bool TFlatFile::Open(const TResourceLocation& location, eFileMode mode) {
  Close();
  if (IsWriteMode(mode)) {
    WriteDbg("An archive entry cannot be opened for writing");
    return false;
  }
  // The index is checked against the present list, since a location may outlast the list it was
  // made for.
  if (location.archive < 0 || static_cast<size_t>(location.archive) >= mFlatFiles.size()) return false;
  if (!mArchive.OpenPath(mFlatFiles[location.archive], kFileRead)) return false;
  mOffset = location.offset;
  mSize = location.size;
  mMode = mode;
  mAtEnd = false;
  mPosition = 0;
  mArchive.Seek(mOffset, kSeekStart);
  return true;
}

bool TFlatFile::Close() {
  mSize = 0;
  mPosition = 0;
  mArchive.Close();
  mAtEnd = true;
  return true;
}

unsigned long TFlatFile::Read(void* buffer, unsigned long count) {
  if (!mArchive.IsOpen()) return 0;
  // Relies on mPosition not exceeding mSize, as the unsigned difference would wrap. The end is
  // flagged only when more is asked for than is left: reading a 10-byte entry with a count of 10
  // leaves AtEOF false until the next read.
  if (count > mSize - mPosition) {
    count = mSize - mPosition;
    mAtEnd = true;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  if (mMode != kFileReadText) {
    const unsigned long got = mArchive.Read(out, count);
    mPosition += static_cast<uint32_t>(got);
    if (got < count) mAtEnd = true;  // the archive shrank since it was read
    return got;
  }
  unsigned long stored = 0;
  unsigned char byte = 0;
  // Dropped CR bytes do not count towards the request, so the loop may consume more than it
  // returns. From "a\r\nb" a count of 3 stores a, the line feed and b, and moves mPosition to 4.
  while (stored < count && mPosition < mSize) {
    if (mArchive.Read(&byte, 1) != 1) {
      mAtEnd = true;
      break;
    }
    ++mPosition;
    if (byte != '\r') out[stored++] = byte;
  }
  return stored;
}

void TFlatFile::Seek(long offset, eFileSeek origin) {
  bool pastEnd = false;
  mPosition = SeekTarget(mPosition, mSize, offset, origin, &pastEnd);
  // A seek beyond the end leaves the flag as it was; one within the entry clears it, so reading
  // can go on.
  if (!pastEnd) mAtEnd = false;
  mArchive.Seek(static_cast<long>(mOffset) + mPosition, kSeekStart);
}

// Repositions the archive's stream instead of pushing a byte back, so repeated steps stay in step.
void TFlatFile::Unget() {
  if (mPosition == 0) return;
  --mPosition;
  mAtEnd = false;
  mArchive.Seek(static_cast<long>(mOffset) + mPosition, kSeekStart);
}
