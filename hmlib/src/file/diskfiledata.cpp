/*
 * Reads and writes disk files through stdio streams. A file opened for writing goes to a side file
 * ending in ".new", and Close moves it over the real one only if every step succeeded, so a failed
 * save leaves the old content. Appending and reading work on the file itself. mReplacing is
 * non-empty just while such a side file is open, which is how Close picks its path.
 */
#include "file/diskfiledata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/debug.h"

namespace {

int Whence(eFileSeek origin) {
  switch (origin) {
    case kSeekStart:
      return SEEK_SET;
    case kSeekEnd:
      return SEEK_END;
    case kSeekCurrent:
      break;
  }
  return SEEK_CUR;
}

// Makes a rename inside the folder durable; best effort, the new file is already in place.
void SyncFolderOf(const str& path) {
  const unsigned slash = path.find('/', str::kBackwards);
  // "saves/a.txt" gives "saves", "a.txt" gives "." and "/a.txt" gives "/".
  const str folder = slash == str::npos ? str(".") : slash == 0 ? str("/") : path.substr(0, slash);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

bool IsFolder(std::FILE* stream) {
  struct stat info;
  return fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The result of Close is lost here, so a caller that must know whether the data was saved calls
// Close itself.
TDiskFileData::~TDiskFileData() {
  Close();
}

bool TDiskFileData::Open(const TResourceLocation& location, eFileMode mode) {
  Close();
  if (location.path.empty()) return false;
  mPath = location.path;
  if (mode == kFileWrite || mode == kFileWriteText) {
    mReplacing = mPath + ".new";
    mStream = std::fopen(mReplacing.c_str(), "wb");
  } else {
    mStream = std::fopen(mPath.c_str(), IsWriteMode(mode) ? "ab" : "rb");
  }
  // fopen can succeed on a folder when reading, so that case is turned into a failed open.
  if (mStream && IsFolder(mStream)) {
    std::fclose(mStream);
    mStream = nullptr;
  }
  if (!mStream) mReplacing = str();
  return mStream != nullptr;
}

bool TDiskFileData::Close() {
  if (!mStream) return true;
  bool saved = true;
  if (!mReplacing.empty()) {
    saved = Commit();
    if (!saved) {
      std::remove(mReplacing.c_str());
      WriteDbg("Could not save %s; the previous file is kept", mPath.c_str());
    }
    mReplacing = str();
  } else {
    // fclose comes first so that the stream is closed even after a failed write.
    saved = std::fclose(mStream) == 0 && !mWriteFailed;
  }
  mStream = nullptr;
  mLastByte = -1;
  mWriteFailed = false;
  return saved;
}

// Makes the new content durable, then puts it in place of the old file in one step.
bool TDiskFileData::Commit() {
  // The order matters: fflush hands stdio's buffer to the system, fsync then forces it to disk,
  // and only after that may the rename happen.
  bool ok = !mWriteFailed && std::fflush(mStream) == 0 && !std::ferror(mStream);
  ok = ok && fsync(fileno(mStream)) == 0;
  // Called before ok is tested, so the stream is closed on failure too.
  ok = std::fclose(mStream) == 0 && ok;
  if (!ok || std::rename(mReplacing.c_str(), mPath.c_str()) != 0) return false;
  SyncFolderOf(mPath);
  return true;
}

void TDiskFileData::Unget() {
  if (mStream && mLastByte >= 0) std::ungetc(mLastByte, mStream);
  // Forgotten after use, so a second Unget without a Read between does nothing.
  mLastByte = -1;
}

void TDiskFileData::Seek(long offset, eFileSeek origin) {
  if (mStream) std::fseek(mStream, offset, Whence(origin));
}

long TDiskFileData::Size() {
  if (!mStream) return 0;
  // The position is kept and restored, so asking for the size does not disturb reading.
  const long position = std::ftell(mStream);
  std::fseek(mStream, 0, SEEK_END);
  const long size = std::ftell(mStream);
  std::fseek(mStream, position, SEEK_SET);
  return size;
}

long TDiskFileData::Tell() {
  return mStream ? std::ftell(mStream) : 0;
}

unsigned long TDiskFileData::Read(void* buffer, unsigned long count) {
  if (!mStream || count == 0) return 0;
  const size_t got = std::fread(buffer, 1, count, mStream);
  if (got) mLastByte = static_cast<unsigned char*>(buffer)[got - 1];
  return got;
}

unsigned long TDiskFileData::Write(const void* buffer, unsigned long count) {
  if (!mStream) return 0;
  const size_t written = std::fwrite(buffer, 1, count, mStream);
  // Remembered until Close, which then reports failure and, for a replaced file, keeps the old
  // one.
  if (written != count) mWriteFailed = true;
  return written;
}

bool TDiskFileData::AtEOF() {
  // Becomes true only once a read has run into the end, not when the last byte has just been read.
  return mStream ? std::feof(mStream) != 0 : true;
}
