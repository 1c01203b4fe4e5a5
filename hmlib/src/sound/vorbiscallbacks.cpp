/*
 * Gives vorbisfile two sets of I/O callbacks: one over an open TFile handle, the other over a
 * TOggMemory block. Both receive their source as an untyped pointer, so the pointer passed to the
 * decoder must match the set chosen. Reads and seeks move the position kept by that source, and
 * the close callback ends its life, so nothing may use the source afterwards.
 */
#include "sound/vorbiscallbacks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "file/hmfile.h"

size_t hm_read_func(void* destination, size_t size, size_t count, void* file) {
  if (size == 0) return 0;
  auto* handle = static_cast<TFile*>(file);
  const unsigned long got = hm_read(handle, destination, size * count);
  const unsigned long partial = got % size;
  // With size 4 and 10 bytes read, partial is 2: the handle steps back to byte 8 of the read and 2
  // items are reported, so the next read starts on an item boundary.
  if (partial) hm_seek(handle, -static_cast<long>(partial), kSeekCurrent);
  return got / size;
}

int hm_seek_func(void* file, ogg_int64_t offset, int origin) {
  auto* handle = static_cast<TFile*>(file);
  if (!handle || !handle->IsOpen()) return -1;
  long base = 0;
  eFileSeek from = kSeekStart;
  if (origin == SEEK_CUR) {
    base = handle->Tell();
    from = kSeekCurrent;
  } else if (origin == SEEK_END) {
    base = handle->Size();
    from = kSeekEnd;
  }
  // The decoder only seeks within the file; anything else is a failure it can handle.
  const ogg_int64_t target = base + offset;
  // Checked ahead of the seek, so a refused request leaves the handle where it was.
  if (target < 0 || target > handle->Size()) return -1;
  hm_seek(handle, static_cast<long>(offset), from);
  return hm_tell(handle) == target ? 0 : -1;
}

int hm_close_func(void* file) {
  hm_close(static_cast<TFile*>(file));
  return 0;
}

long hm_tell_func(void* file) {
  return hm_tell(static_cast<TFile*>(file));
}

ov_callbacks HmOggCallbacks() {
  return ov_callbacks{hm_read_func, hm_seek_func, hm_close_func, hm_tell_func};
}

namespace {

size_t MemoryRead(void* destination, size_t size, size_t count, void* source) {
  auto* memory = static_cast<TOggMemory*>(source);
  if (size == 0) return 0;
  const size_t items = std::min(count, (memory->bytes.size() - memory->position) / size);
  std::memcpy(destination, memory->bytes.data() + memory->position, items * size);
  memory->position += items * size;
  return items;
}

int MemorySeek(void* source, ogg_int64_t offset, int origin) {
  auto* memory = static_cast<TOggMemory*>(source);
  const auto size = static_cast<ogg_int64_t>(memory->bytes.size());
  const ogg_int64_t base = origin == SEEK_CUR   ? static_cast<ogg_int64_t>(memory->position)
                           : origin == SEEK_END ? size
                                                : 0;
  // Compares without adding base and offset, which could overflow for a huge offset. At position
  // 10 of 100 bytes, SEEK_CUR accepts -10 to 90.
  if (offset < -base || offset > size - base) return -1;
  memory->position = static_cast<size_t>(base + offset);
  return 0;
}

int MemoryClose(void* source) {
  delete static_cast<TOggMemory*>(source);
  return 0;
}

long MemoryTell(void* source) {
  return static_cast<long>(static_cast<TOggMemory*>(source)->position);
}

}  // namespace

ov_callbacks OggMemoryCallbacks() {
  return ov_callbacks{MemoryRead, MemorySeek, MemoryClose, MemoryTell};
}
