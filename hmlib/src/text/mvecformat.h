#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The ".mvec" vector font file: a header, a glyph table sorted by code point, then the glyph outline
// byte-code. Numbers are little-endian; coordinates and metrics count 1/128 of a font unit, y downwards.
namespace mvec {

constexpr char kMagic[4] = {'M', 'V', 'C', '4'};
constexpr size_t kHeaderSize = 12;  // magic, glyph count (16 bits), 6 unused bytes
constexpr size_t kRecordSize = 18;  // code point, min x, max x, top, bottom, advance, byte-code offset
constexpr float kUnitsPerFontUnit = 128.0f;
// The longest glyph byte-code, end opcode included; the game's faces need under 2 KiB.
constexpr size_t kMaxOutlineBytes = 16384;

// Offsets inside a glyph record.
constexpr size_t kRecordCode = 0;
constexpr size_t kRecordMinX = 4;
constexpr size_t kRecordMaxX = 6;
constexpr size_t kRecordTop = 8;
constexpr size_t kRecordBottom = 10;
constexpr size_t kRecordAdvance = 12;
constexpr size_t kRecordOffset = 14;

// Glyph outline byte-code: one opcode byte followed by its operands.
enum EOpcode : uint8_t {
  kOpLayer = 1,         // a new shape layer above the previous ones
  kOpFill = 2,          // colour n (1 byte): first fill of the following edges
  kOpSecondFill = 3,    // colour n (1 byte): fill used while the first is none
  kOpMove = 4,          // x, y (16 bits each)
  kOpLine = 5,          // x, y
  kOpQuad = 6,          // control x, y, end x, y
  kOpPaletteColor = 7,  // red, green, blue (1 byte each)
  kOpEnd = 8,
};

// Bytes of operands that follow the opcode; -1 for an unknown opcode.
constexpr int OperandBytes(uint8_t op) {
  switch (op) {
    case kOpLayer:
    case kOpEnd:
      return 0;
    case kOpFill:
    case kOpSecondFill:
      return 1;
    case kOpMove:
    case kOpLine:
      return 4;
    case kOpQuad:
      return 8;
    case kOpPaletteColor:
      return 3;
    default:
      return -1;
  }
}

inline int16_t ReadS16(const unsigned char* p) {
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

// A glyph as the file holds it (coordinates in 1/128 font unit).
struct TGlyph {
  uint32_t code = 0;
  int16_t minX = 0, maxX = 0, top = 0, bottom = 0, advance = 0;
  std::string byteCode;
};

// The file image of the glyphs, which must be sorted by code point (the font tools and tests write
// fonts; the engine only reads them).
std::string BuildImage(const std::vector<TGlyph>& glyphs);

}  // namespace mvec
