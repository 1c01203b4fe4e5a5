/*
 * Keeps glyph spans in entries that sit in two structures at once: a hash chain for lookup by key
 * and a doubly linked list ordered by use. Find moves a hit to the front of the list, Insert makes
 * room from the back before adding, and both links and the byte count must change together.
 */
#include "text/spancache.h"

#include <cstring>
#include <functional>
#include <new>

struct TSpanCache::Entry {
  TGlyphKey key;
  TGlyphImage image;
  Entry* bucketNext;
  Entry* newer;
  Entry* older;
  size_t count;
  size_t bytes;

  // The spans start right behind the entry, in the same allocation.
  TGlyphSpan* Spans() { return reinterpret_cast<TGlyphSpan*>(this + 1); }
};

TSpanCache::TSpanCache() = default;

TSpanCache::~TSpanCache() {
  EvictDownTo(0);
}

size_t TSpanCache::Bucket(const TGlyphKey& key) {
  // Every phase and scale of one glyph would share a bucket if only the address counted.
  size_t h = std::hash<const void*>()(key.code);
  uint32_t bits;
  std::memcpy(&bits, &key.scaleX, sizeof(bits));
  h = h * 31 + bits;
  std::memcpy(&bits, &key.scaleY, sizeof(bits));
  h = h * 31 + bits;
  // Outline, slant and rotation are not hashed; glyphs differing only in those share a bucket and
  // are told apart by the key comparison in Find.
  h = h * 31 + (key.subX | key.subY << 2);
  return h % kBuckets;
}

// The pointers handed out lead into the entry and hold until it is evicted by a later Insert or
// SetBudget.
bool TSpanCache::Find(const TGlyphKey& key, TCachedGlyph* glyph) {
  for (Entry* e = mBuckets[Bucket(key)]; e; e = e->bucketNext) {
    if (!(e->key == key)) continue;
    Unlink(e);
    PushFront(e);
    *glyph = TCachedGlyph{e->Spans(), e->count, &e->image};
    return true;
  }
  return false;
}

void TSpanCache::Insert(const TGlyphKey& key, const std::vector<TGlyphSpan>& spans) {
  const size_t bytes = sizeof(Entry) + spans.size() * sizeof(TGlyphSpan);
  // Besides skipping glyphs larger than the whole budget, this keeps the subtraction below from
  // wrapping.
  if (bytes > mBudget) return;
  EvictDownTo(mBudget - bytes);
  auto* entry = static_cast<Entry*>(::operator new(bytes));
  entry->key = key;
  entry->image = TGlyphImage();
  entry->count = spans.size();
  entry->bytes = bytes;
  if (!spans.empty()) std::memcpy(entry->Spans(), spans.data(), spans.size() * sizeof(TGlyphSpan));
  Entry*& head = mBuckets[Bucket(key)];
  entry->bucketNext = head;
  head = entry;
  PushFront(entry);
  mBytes += bytes;
  ++mEntries;
}

void TSpanCache::SetBudget(size_t bytes) {
  mBudget = bytes;
  EvictDownTo(bytes);
}

// A missing neighbour means the entry was at that end of the list, so mNewest or mOldest moves
// instead.
void TSpanCache::Unlink(Entry* entry) {
  (entry->newer ? entry->newer->older : mNewest) = entry->older;
  (entry->older ? entry->older->newer : mOldest) = entry->newer;
}

void TSpanCache::PushFront(Entry* entry) {
  entry->newer = nullptr;
  entry->older = mNewest;
  (mNewest ? mNewest->newer : mOldest) = entry;
  mNewest = entry;
}

void TSpanCache::EvictDownTo(size_t bytes) {
  while (mOldest && mBytes > bytes) {
    Entry* victim = mOldest;
    Unlink(victim);
    // Walking the links rather than the entries lets the bucket head and a middle entry be removed
    // alike.
    for (Entry** link = &mBuckets[Bucket(victim->key)]; *link; link = &(*link)->bucketNext) {
      if (*link == victim) {
        *link = victim->bucketNext;
        break;
      }
    }
    mBytes -= victim->bytes;
    --mEntries;
    ::operator delete(victim);
  }
}
