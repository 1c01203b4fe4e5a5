/*
 * Looks names up in a hash table, so that a repeated name gets the str made the first time. Get
 * probes slot by slot from the hash to a match or a free slot; the table is never full, so the
 * probe ends.
 */
#include "xml/xmlnametable.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t kInitialSize = 64;

uint32_t Hash(const char* bytes, int length) {
  uint32_t hash = 2166136261u;
  for (int i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  return hash;
}

}  // namespace

TXmlNameTable::TXmlNameTable() : mEntries(kInitialSize) {}

const str& TXmlNameTable::Get(const char* bytes, int length) {
  if (length > kMaxLength) {
    mLong = str(bytes, static_cast<unsigned long>(length));
    return mLong;
  }
  const uint32_t hash = Hash(bytes, length);
  const size_t mask = mEntries.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    TEntry& entry = mEntries[i];
    if (entry.length < 0) {
      entry.hash = hash;
      entry.length = length;
      entry.name = str(bytes, static_cast<unsigned long>(length));
      // With 64 slots the 33rd name makes 66 and the table doubles. Grow moves the entries, so the
      // name is then looked up again in its new place.
      if (++mUsed * 2 <= mEntries.size()) return entry.name;
      Grow();
      return Get(bytes, length);
    }
    if (entry.hash == hash && entry.length == length && std::memcmp(entry.name.c_str(), bytes, length) == 0)
      return entry.name;
  }
}

void TXmlNameTable::Grow() {
  std::vector<TEntry> old(mEntries.size() * 2);
  old.swap(mEntries);
  const size_t mask = mEntries.size() - 1;
  for (TEntry& entry : old) {
    if (entry.length < 0) continue;
    // The stored hash is reused, but the wider mask can give another slot.
    size_t i = entry.hash & mask;
    while (mEntries[i].length >= 0) i = (i + 1) & mask;
    mEntries[i] = std::move(entry);
  }
}
