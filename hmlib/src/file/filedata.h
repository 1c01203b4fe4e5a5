#pragma once

#include "core/str.h"
#include "file/resourcelocation.h"

// How a file is opened. The text modes drop CR bytes in the archive and memory back ends; the disk back
// end reads them like the binary modes.
enum eFileMode {
  kFileRead = 0,
  kFileReadText = 1,
  kFileWrite = 2,  // create or replace; missing folders are created
  kFileWriteText = 3,
  kFileAppend = 4,  // append, creating the file; missing folders are created
  kFileAppendText = 5,
};

enum eFileSeek {
  kSeekCurrent = 0,
  kSeekStart = 1,
  kSeekEnd = 2,
};

inline bool IsWriteMode(eFileMode mode) {
  return mode >= kFileWrite;
}

// The back end behind a TFile handle: a disk file, an entry of a packed archive or a memory block.
// Deleting a back end closes what it holds.
class TFileData {
 public:
  virtual ~TFileData() = default;
  virtual bool Open(const TResourceLocation& location, eFileMode mode) = 0;
  // False when data written could not be saved (the previous file is then kept).
  virtual bool Close() = 0;
  // Steps back over the last byte read.
  virtual void Unget() = 0;
  virtual void Seek(long offset, eFileSeek origin) = 0;
  virtual long Size() = 0;
  virtual long Tell() = 0;
  // Both return the bytes actually transferred.
  virtual unsigned long Read(void* buffer, unsigned long count) = 0;
  virtual unsigned long Write(const void* buffer, unsigned long count) = 0;
  virtual bool AtEOF() = 0;
};
