/*
 * Builds the three kinds of resource location: each factory starts from the defaults and fills in
 * just what its kind needs, and a memory location keeps the caller's pointer without copying the
 * bytes.
 */
#include "file/resourcelocation.h"

TResourceLocation TResourceLocation::Disk(const str& path) {
  TResourceLocation location;
  location.kind = kDisk;
  location.path = path;
  return location;
}

TResourceLocation TResourceLocation::Archive(int archive, uint32_t offset, uint32_t size) {
  TResourceLocation location;
  location.kind = kArchive;
  location.archive = archive;
  location.offset = offset;
  location.size = size;
  return location;
}

TResourceLocation TResourceLocation::Memory(const void* block, uint32_t size) {
  TResourceLocation location;
  location.kind = kMemory;
  location.block = static_cast<const unsigned char*>(block);
  location.size = size;
  return location;
}
