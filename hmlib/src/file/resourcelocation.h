#pragma once

#include <cstdint>

#include "core/str.h"

// Where the bytes of a resource live: what the resource map holds for each name. The kind decides the
// back end; it is never read from the text of a path.
struct TResourceLocation {
  enum EKind { kNone, kDisk, kArchive, kMemory };

  EKind kind = kNone;
  str path;                              // kDisk: the disk path
  int archive = 0;                       // kArchive: index in TFlatFile::mFlatFiles
  const unsigned char* block = nullptr;  // kMemory: the first byte of the block
  uint32_t offset = 0;                   // kArchive: where the entry's data starts in the archive
  uint32_t size = 0;                     // kArchive, kMemory: bytes

  static TResourceLocation Disk(const str& path);
  static TResourceLocation Archive(int archive, uint32_t offset, uint32_t size);
  static TResourceLocation Memory(const void* block, uint32_t size);

  bool empty() const { return kind == kNone; }
};
