#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One run of equal coverage in a rasterised glyph: pixels [startX, endX) of row y, relative to the
// glyph's pixel position, at a coverage level of a colour plane.
struct TGlyphSpan {
  int16_t startX, endX, y;
  int8_t level, plane;
};

// What a glyph's spans depend on: its outline (by the address of its byte-code), its quarter-pixel
// phase and the rasteriser's transform.
struct TGlyphKey {
  const unsigned char* code = nullptr;
  uint8_t subX = 0, subY = 0;
  float scaleX = 0, scaleY = 0;
  float outline0 = 0, outline1 = 0;
  bool slant = false;
  float cos = 1, sin = 0;

  bool operator==(const TGlyphKey& o) const {
    return code == o.code && subX == o.subX && subY == o.subY && scaleX == o.scaleX && scaleY == o.scaleY &&
           outline0 == o.outline0 && outline1 == o.outline1 && slant == o.slant && cos == o.cos &&
           sin == o.sin;
  }
};

// Where a glyph's coverage lies in the glyph atlas: one image a coverage plane, side by side.
struct TGlyphImage {
  uint32_t generation = 0;  // of the atlas when the image was placed; 0: none
  uint32_t readyFrame = 0;  // the first frame that may draw from it
  int16_t atlasX = 0, atlasY = 0;
  int16_t left = 0, top = 0, width = 0, height = 0;  // the spans' bounds, relative to the glyph
  uint8_t planes = 0;                                // bit p: coverage plane p
  bool unfit = false;                                // the glyph is always drawn as lines
};

// A cached glyph: its spans, and its image in the glyph atlas.
struct TCachedGlyph {
  const TGlyphSpan* spans;
  size_t count;
  TGlyphImage* image;
};

// The rasterised spans of recently drawn glyphs, within a byte budget: when an insertion would pass
// it, the least recently used glyphs are dropped. Each glyph's spans sit in one allocation with its key.
class TSpanCache {
 public:
  static constexpr size_t kDefaultBudget = 8u << 20;

  TSpanCache();
  ~TSpanCache();
  TSpanCache(const TSpanCache&) = delete;
  TSpanCache& operator=(const TSpanCache&) = delete;

  // The glyph of the key, made the most recently used; false when it is not cached.
  bool Find(const TGlyphKey& key, TCachedGlyph* glyph);
  // Stores a copy of the spans under a key that is not cached yet.
  void Insert(const TGlyphKey& key, const std::vector<TGlyphSpan>& spans);
  void SetBudget(size_t bytes);
  size_t GetBytes() const { return mBytes; }
  size_t GetEntryCount() const { return mEntries; }

 private:
  struct Entry;
  static constexpr size_t kBuckets = 2039;

  static size_t Bucket(const TGlyphKey& key);
  void Unlink(Entry* entry);
  void PushFront(Entry* entry);
  void EvictDownTo(size_t bytes);

  Entry* mBuckets[kBuckets] = {};
  Entry* mNewest = nullptr;  // the recency list, newest first
  Entry* mOldest = nullptr;
  size_t mBytes = 0;
  size_t mEntries = 0;
  size_t mBudget = kDefaultBudget;
};
