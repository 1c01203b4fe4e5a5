#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/str.h"

// The element and attribute names of one document: each made into a str once, then shared, since a
// document repeats its few names many times over.
class TXmlNameTable {
 public:
  TXmlNameTable();

  // The name of those bytes (they may hold zero bytes); valid until the next call.
  const str& Get(const char* bytes, int length);

 private:
  // Longer names are rare and seldom repeat: they are made afresh.
  static constexpr int kMaxLength = 64;

  struct TEntry {
    uint32_t hash = 0;
    int length = -1;  // -1: free
    str name;
  };

  void Grow();

  std::vector<TEntry> mEntries;  // open addressing, a power of two long, at most half full
  size_t mUsed = 0;
  str mLong;
};
