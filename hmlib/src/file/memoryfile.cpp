/*
 * Registers memory blocks in the resource map and reads from them in place. AddFile records a
 * block's address and size under a lower-cased name, Open takes them from the location, and Read
 * copies out from mPosition onwards.
 */
#include "file/memoryfile.h"

#include <cstring>

#include "core/debug.h"
#include "file/seekposition.h"

void TMemoryFile::AddFile(std::map<str, TResourceLocation>& map, const str& name, const void* block,
                          uint32_t size) {
  str key = name;
  key.downcase();
  if (block) {
    map[key] = TResourceLocation::Memory(block, size);
  } else {
    map.erase(key);
  }
}

bool TMemoryFile::Open(const TResourceLocation& location, eFileMode mode) {
  Close();
  mMode = mode;
  if (IsWriteMode(mode)) {
    WriteDbg("A memory file cannot be opened for writing");
    return false;
  }
  // Only the address is tested, so a block of size 0 opens as an empty file.
  if (!location.block) return false;
  mBase = location.block;
  mSize = location.size;
  mPosition = 0;
  return true;
}

bool TMemoryFile::Close() {
  mBase = nullptr;
  mPosition = 0;
  mSize = 0;
  return true;
}

void TMemoryFile::Unget() {
  if (mPosition > 0) --mPosition;
}

void TMemoryFile::Seek(long offset, eFileSeek origin) {
  bool pastEnd = false;
  mPosition = SeekTarget(mPosition, mSize, offset, origin, &pastEnd);
}

unsigned long TMemoryFile::Read(void* buffer, unsigned long count) {
  if (!mBase) return 0;
  // Needs mPosition to stay within mSize, or the unsigned difference would wrap.
  const unsigned long available = mSize - mPosition;
  if (count > available) count = available;
  auto* out = static_cast<unsigned char*>(buffer);
  if (mMode != kFileReadText) {
    std::memcpy(out, mBase + mPosition, count);
    mPosition += static_cast<uint32_t>(count);
    return count;
  }
  unsigned long stored = 0;
  while (stored < count && mPosition < mSize) {
    const unsigned char byte = mBase[mPosition++];
    // CR bytes advance the position without being counted: from "a\r\n" a count of 2 returns two
    // bytes and leaves mPosition at 3.
    if (byte != '\r') out[stored++] = byte;
  }
  return stored;
}
