/*
 * Connects a handle to the back end that holds its data and forwards reads, writes and seeks to
 * it. Open translates a resource name first, OpenPath takes a disk path as it is, and both close
 * the old file before they meet in OpenLocation. With nothing open, the calls answer with fixed
 * values: no bytes, position -1, end reached.
 */
#include "file/file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/debug.h"
#include "file/diskfiledata.h"
#include "file/flatfile.h"
#include "file/memoryfile.h"

namespace {

// Creates the missing folders on the way to a file, readable by all and writable by the owner only.
void CreateParentFolders(const str& path) {
  const char* text = path.c_str();
  // The search starts behind the first character, so the root slash of an absolute path is not
  // taken for a folder. For /a/b/c.txt it tries /a, then /a/b, and never the file itself.
  for (const char* slash = std::strchr(text + 1, '/'); slash; slash = std::strchr(slash + 1, '/')) {
    const str folder(text, static_cast<unsigned long>(slash - text));
    struct stat info;
    if (stat(folder.c_str(), &info) == 0) continue;
    // EEXIST is no failure: another process may have made the folder since the stat above.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      WriteDbg("Cannot create the folder %s: %s", folder.c_str(), std::strerror(errno));
      return;
    }
  }
}

std::unique_ptr<TFileData> NewBackEnd(TResourceLocation::EKind kind) {
  switch (kind) {
    case TResourceLocation::kDisk:
      return std::make_unique<TDiskFileData>();
    case TResourceLocation::kArchive:
      return std::make_unique<TFlatFile>();
    case TResourceLocation::kMemory:
      return std::make_unique<TMemoryFile>();
    case TResourceLocation::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

TFile::~TFile() {
  Close();
}

bool TFile::Open(const str& name, eFileMode mode) {
  Close();
  const TResourceLocation location = TranslateResource(name, !IsWriteMode(mode));
  if (location.empty()) return false;
  return OpenLocation(location, mode);
}

bool TFile::OpenPath(const str& path, eFileMode mode) {
  Close();
  if (path.empty()) return false;
  return OpenLocation(TResourceLocation::Disk(path), mode);
}

bool TFile::OpenLocation(const TResourceLocation& location, eFileMode mode) {
  if (location.kind == TResourceLocation::kDisk && IsWriteMode(mode)) CreateParentFolders(location.path);
  std::unique_ptr<TFileData> data = NewBackEnd(location.kind);
  // The back end becomes mData only once it has opened, so a failed open leaves the handle closed.
  if (!data || !data->Open(location, mode)) return false;
  mData = std::move(data);
  mMode = mode;
  return true;
}

bool TFile::Close() {
  // The result must be taken before the reset, which deletes the back end. Closing a closed handle
  // counts as success.
  const bool saved = !mData || mData->Close();
  mData.reset();
  return saved;
}

void TFile::Seek(long offset, eFileSeek origin) {
  if (mData) mData->Seek(offset, origin);
}

long TFile::Size() {
  return mData ? mData->Size() : 0;
}

long TFile::Tell() {
  return mData ? mData->Tell() : -1;
}

unsigned long TFile::Read(void* buffer, unsigned long count) {
  return mData ? mData->Read(buffer, count) : 0;
}

unsigned long TFile::Write(const void* buffer, unsigned long count) {
  return mData ? mData->Write(buffer, count) : 0;
}

void TFile::Unget() {
  if (mData) mData->Unget();
}

bool TFile::AtEOF() {
  return mData ? mData->AtEOF() : true;
}

bool TFile::ReadWhole(std::string& bytes) {
  bytes.clear();
  if (!mData) return false;
  const long size = Size();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  Seek(0, kSeekStart);
  const unsigned long got = Read(bytes.data(), bytes.size());
  bytes.resize(got);
  if (got == static_cast<unsigned long>(size)) return true;
  // Reading text drops CR bytes: fewer bytes are the whole file when nothing is left after them.
  unsigned char probe = 0;
  // The probe also makes an archive entry notice its end, which it flags only when asked for more
  // than is left. For "a\r\n" the size is 3, two bytes arrive, and the probe finds nothing more.
  return mMode == kFileReadText && Read(&probe, 1) == 0 && AtEOF();
}
