#pragma once

#include <cstdint>

#include "file/filedata.h"

// The target of a seek within size bytes, kept between the start and the end. Sets pastEnd when the
// target lay beyond the end.
inline uint32_t SeekTarget(uint32_t position, uint32_t size, long offset, eFileSeek origin, bool* pastEnd) {
  int64_t base = 0;
  if (origin == kSeekCurrent) base = position;
  if (origin == kSeekEnd) base = size;
  const int64_t target = base + offset;
  *pastEnd = target > static_cast<int64_t>(size);
  if (target < 0) return 0;
  return *pastEnd ? size : static_cast<uint32_t>(target);
}
