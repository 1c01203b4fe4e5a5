/*
 * Validates a font image, then answers glyph and line metric queries from it. CheckImage does the
 * bounds checking up front: it tests the header, the table and, through WalkOutlines, each glyph's
 * byte-code. FromMemory copies an accepted image and hands it to the constructor, which derives
 * the sorted code array, ascent, descent and vertical squeeze factors once. Later lookups read
 * straight from the image, so they rely on that earlier check.
 */
#include "text/mvecfont.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/littleendian.h"
#include "text/mvecformat.h"

const float gLSTop = 0.15f;
const float gLSBot = 0.05f;

namespace {

constexpr unsigned long kAscentCode = 'W';
constexpr unsigned long kUnderscore = '_';

bool HasMagic(const unsigned char* data) {
  return data && std::memcmp(data, mvec::kMagic, sizeof(mvec::kMagic)) == 0;
}

bool Refuse(str* problem, const str& why) {
  if (problem) *problem = why;
  return false;
}

// The byte-code from one offset on: its length up to and with its end opcode (0 when it leaves the data
// or holds an unknown opcode; past the longest allowed it stays one past it), and whether it begins an
// extra layer.
struct TOutlineWalk {
  uint16_t length = 0;
  bool layered = false;
};
// A length saturates at kMaxOutlineBytes + 1, so that value too must fit the 16 bits of
// TOutlineWalk::length.
static_assert(mvec::kMaxOutlineBytes < UINT16_MAX, "outline lengths fit their walks");

// The walk from every offset of the code area, worked out once from the end backwards: glyphs sharing or
// overlapping outlines cost no more than the data's length. A second extra layer is damage.
std::vector<TOutlineWalk> WalkOutlines(const unsigned char* data, size_t size, size_t codeStart) {
  std::vector<TOutlineWalk> walks(size - codeStart);
  for (size_t offset = size; offset-- > codeStart;) {
    const uint8_t op = data[offset];
    const int operands = mvec::OperandBytes(op);
    TOutlineWalk& walk = walks[offset - codeStart];
    if (op == mvec::kOpEnd) {
      walk.length = 1;
      continue;
    }
    const size_t next = offset + 1 + size_t(operands);
    // An unknown opcode has operands -1, which wraps in the size_t sum, so next means nothing
    // until this test has passed. The length then stays 0, marking the offset as unusable.
    if (operands < 0 || next >= size) continue;
    const TOutlineWalk& rest = walks[next - codeStart];
    const bool layer = op == mvec::kOpLayer;
    // Length 0 spreads to every outline that runs through this offset, so damage further on also
    // condemns what leads to it.
    if (rest.length == 0 || (layer && rest.layered)) continue;
    walk.length = uint16_t(std::min(rest.length + 1 + size_t(operands), mvec::kMaxOutlineBytes + 1));
    walk.layered = layer || rest.layered;
  }
  return walks;
}

}  // namespace

TMvecFont::TMvecFont(std::unique_ptr<unsigned char[]> image) : mData(std::move(image)) {
  // The glyph count stays 0 here, so index checks fail and lookups return -1 without touching
  // mCodes or mScaleY.
  if (!HasMagic(mData.get())) return;
  mGlyphCount = hmReadU16LE(mData.get() + 4);
  mCodes.reset(new uint32_t[mGlyphCount]);
  mScaleY.reset(new float[mGlyphCount]);
  for (int i = 0; i < mGlyphCount; ++i) mCodes[i] = hmReadU32LE(Record(i) + mvec::kRecordCode);

  // The ascent is the top of 'W'; a font without one takes the highest ASCII glyph.
  const int w = GetGlyphIndex(kAscentCode);
  for (int i = 0; i < mGlyphCount; ++i) {
    // Coordinates grow downwards, so a top above the baseline is negative and is negated. Starting
    // from 0, the maximum keeps the ascent from going negative.
    if (i == w || (w < 0 && mCodes[i] < 128)) mAscent = std::max(mAscent, -RecordValue(i, mvec::kRecordTop));
    // The underscore is left out so that its depth does not enlarge the descent of the whole font.
    if (mCodes[i] < 128 && mCodes[i] != kUnderscore)
      mDescent = std::max(mDescent, RecordValue(i, mvec::kRecordBottom));
  }

  // GetLeading works from mAscent and mDescent, so this has to follow the loop that settles both.
  const float upper = mAscent + GetLeading(true);
  const float lower = mDescent + GetLeading(false);
  for (int i = 0; i < mGlyphCount; ++i) {
    const float t = upper > 0 ? -RecordValue(i, mvec::kRecordTop) / upper : 0;
    const float b = lower > 0 ? RecordValue(i, mvec::kRecordBottom) / lower : 0;
    // The worse overshoot decides: a glyph reaching 1.25 times the upper room gets 1 / 1.25 = 0.8,
    // while one that fits keeps 1.
    mScaleY[i] = (t > 1 || b > 1) ? 1 / std::max(t, b) : 1.0f;
  }
}

TMvecFont::~TMvecFont() = default;

bool TMvecFont::CheckImage(const unsigned char* data, size_t size, str* problem) {
  if (!data || size < mvec::kHeaderSize || !HasMagic(data)) return Refuse(problem, "not an mvec font");
  const size_t count = hmReadU16LE(data + 4);
  const size_t codeStart = mvec::kHeaderSize + mvec::kRecordSize * count;
  if (codeStart > size) return Refuse(problem, str::getFormatted("its %zu glyphs overrun the file", count));
  const std::vector<TOutlineWalk> walks = WalkOutlines(data, size, codeStart);
  uint32_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* record = data + mvec::kHeaderSize + mvec::kRecordSize * i;
    const uint32_t code = hmReadU32LE(record + mvec::kRecordCode);
    // Equal codes are refused as well, since the binary search in GetGlyphIndex needs strictly
    // rising ones.
    if (i > 0 && code <= previous) return Refuse(problem, str::getFormatted("glyph %zu is out of order", i));
    previous = code;
    const size_t offset = hmReadU32LE(record + mvec::kRecordOffset);
    // An offset into the header or table, or past the data, counts as damaged and never indexes
    // walks.
    const size_t length = offset < codeStart || offset >= size ? 0 : walks[offset - codeStart].length;
    if (length == 0) return Refuse(problem, str::getFormatted("the outline of glyph %zu is damaged", i));
    if (length > mvec::kMaxOutlineBytes)
      return Refuse(problem, str::getFormatted("the outline of glyph %zu is longer than %zu bytes", i,
                                               mvec::kMaxOutlineBytes));
  }
  return true;
}

std::unique_ptr<TMvecFont> TMvecFont::FromMemory(const unsigned char* data, size_t size, str* problem) {
  if (!CheckImage(data, size, problem)) return nullptr;
  std::unique_ptr<unsigned char[]> image(new unsigned char[size]);
  std::memcpy(image.get(), data, size);
  return std::make_unique<TMvecFont>(std::move(image));
}

int TMvecFont::GetGlyphIndex(unsigned long code) const {
  // With no glyphs high starts at -1, so the loop is skipped and the code point is reported as not
  // found.
  int low = 0, high = mGlyphCount - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (mCodes[middle] == code) return middle;
    if (mCodes[middle] < code)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

const unsigned char* TMvecFont::Record(int index) const {
  return mData.get() + mvec::kHeaderSize + mvec::kRecordSize * size_t(index);
}

float TMvecFont::RecordValue(int index, size_t field) const {
  if (index < 0 || index >= mGlyphCount) return 0.0f;
  return mvec::ReadS16(Record(index) + field) / mvec::kUnitsPerFontUnit;
}

const unsigned char* TMvecFont::GetGlyphData(int index) const {
  if (index < 0 || index >= mGlyphCount) return nullptr;
  // Points into the font's own image, so it is valid only as long as the font lives.
  return mData.get() + hmReadU32LE(Record(index) + mvec::kRecordOffset);
}

float TMvecFont::GetGlyphMinX(int index) const {
  return RecordValue(index, mvec::kRecordMinX);
}

float TMvecFont::GetGlyphMaxX(int index) const {
  return RecordValue(index, mvec::kRecordMaxX);
}

float TMvecFont::GetGlyphAdvance(int index) const {
  return RecordValue(index, mvec::kRecordAdvance);
}

float TMvecFont::GetGlyphScaleY(int index) const {
  return index < 0 || index >= mGlyphCount ? 1.0f : mScaleY[index];
}

float TMvecFont::GetLeading(bool top) const {
  const float s = gLSTop + gLSBot;
  // Leading is the share s of the full height, worked out from the remaining 1 - s. With ascent
  // plus descent 0.8 and s 0.2 it is 0.2, split into 0.15 above and 0.05 below, for a height of 1.
  const float leading = (mAscent + mDescent) * s / (1 - s);
  return (top ? gLSTop : gLSBot) * leading / s;
}
