#pragma once

#include <cstdio>

#include "file/filedata.h"

// A file on disk, through the system's buffered stream. A file opened for writing is written beside its
// final name and replaces it only when closed after every write succeeded, so a failed or interrupted
// save never destroys the previous file.
class TDiskFileData : public TFileData {
 public:
  ~TDiskFileData() override;
  bool Open(const TResourceLocation& location, eFileMode mode) override;
  bool Close() override;
  void Unget() override;
  void Seek(long offset, eFileSeek origin) override;
  long Size() override;
  long Tell() override;
  unsigned long Read(void* buffer, unsigned long count) override;
  unsigned long Write(const void* buffer, unsigned long count) override;
  bool AtEOF() override;

 private:
  bool Commit();

  std::FILE* mStream = nullptr;
  int mLastByte = -1;  // the last byte read, for Unget
  str mPath;
  str mReplacing;  // the temporary file that replaces mPath on Close; empty when not writing
  bool mWriteFailed = false;
};
