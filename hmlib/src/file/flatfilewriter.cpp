/*
 * Collects names and contents in memory and joins them into one archive. AddFolder walks a tree,
 * and its files pass through AddFile to Add, which checks the name and keeps a copy of the bytes.
 * Build lays out the table and the data, and Write saves the result, so files changed after being
 * added do not affect the archive.
 */
#include "file/flatfilewriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "core/debug.h"
#include "core/littleendian.h"
#include "file/directorysearch.h"
#include "file/file.h"

namespace {

// The table stores a name's length in a single byte.
constexpr unsigned kMaxName = 255;

}  // namespace

bool TFlatFileWriter::Add(const str& name, const std::string& bytes) {
  if (name.empty() || name.length() > kMaxName) {
    WriteDbg("An archive entry name must have 1 to %u bytes: %s", kMaxName, name.c_str());
    return false;
  }
  mItems.push_back({name, bytes});
  return true;
}

bool TFlatFileWriter::AddFile(const str& name, const str& path) {
  TFile file;
  std::string bytes;
  if (!file.OpenPath(path, kFileRead) || !file.ReadWhole(bytes)) {
    WriteDbg("Cannot read %s", path.c_str());
    return false;
  }
  return Add(name, bytes);
}

bool TFlatFileWriter::AddFolder(const str& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    WriteDbg("Not a folder: %s", folder.c_str());
    return false;
  }
  return AddTree(folder, str(), nullptr);
}

bool TFlatFileWriter::AddTree(const str& folder, const str& stem, const TDirectorySearch* parent) {
  std::vector<std::pair<str, bool>> listing;
  TDirectorySearch search(folder.c_str(), parent);
  str name;
  bool isFolder = false;
  while (search.GetNextFile(name, &isFolder)) listing.emplace_back(name, isFolder);
  // Sorting makes the archive independent of the order in which the file system lists the folder.
  std::sort(listing.begin(), listing.end());
  for (const auto& [entryName, entryIsFolder] : listing) {
    const str path = folder + "/" + entryName;
    if (entryIsFolder) {
      // A failure ends the whole walk, but the items added before it stay in mItems.
      if (!AddTree(path, stem + entryName + "/", &search)) return false;
      continue;
    }
    if (!AddFile(stem + entryName, path)) return false;
  }
  return true;
}

std::string TFlatFileWriter::Build() const {
  uint64_t dataStart = 8;
  // Each table entry takes a length byte, the name and two 32-bit numbers. A single entry "a.txt"
  // needs 1 + 5 + 8 bytes, so its data starts at 8 + 14 = 22.
  for (const TItem& item : mItems) dataStart += 1 + item.name.length() + 8;
  std::string out("HMPK", 4);
  hmAppendU32LE(out, static_cast<uint32_t>(mItems.size()));
  uint64_t offset = dataStart;
  for (const TItem& item : mItems) {
    // The offset is kept in 64 bits so that this sum cannot wrap before it is compared.
    if (offset + item.bytes.size() > UINT32_MAX) {
      WriteDbg("The archive would exceed 4 GiB");
      return std::string();
    }
    out.push_back(static_cast<char>(item.name.length()));
    out.append(item.name.c_str(), item.name.length());
    hmAppendU32LE(out, static_cast<uint32_t>(offset));
    hmAppendU32LE(out, static_cast<uint32_t>(item.bytes.size()));
    offset += item.bytes.size();
  }
  for (const TItem& item : mItems) out += item.bytes;
  return out;
}

bool TFlatFileWriter::Write(const str& path) const {
  const std::string bytes = Build();
  // Empty means failure only: an archive without entries still has its 8-byte header.
  if (bytes.empty()) return false;
  TFile file;
  if (!file.OpenPath(path, kFileWrite)) {
    WriteDbg("Cannot write %s", path.c_str());
    return false;
  }
  const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
  // Close comes first so that it runs even after a short write. Its result counts because the file
  // replaces the previous one only on closing.
  return file.Close() && written;
}
