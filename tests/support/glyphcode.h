/*
 * Builds glyph byte-code through chained calls, each appending an opcode and its operands to one
 * string. The bytes stand in call order and nothing checks that order, so the test decides where
 * layers and contours begin and must call End itself. Outline points and the metrics in Glyph are
 * scaled by the same factor.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/mvecformat.h"

// Glyph outline byte-code written by hand, coordinates in font units.
class GlyphCode {
 public:
  GlyphCode& Layer() { return Op(mvec::kOpLayer); }
  GlyphCode& Fill(int n) { return Op(mvec::kOpFill).Byte(n); }
  GlyphCode& SecondFill(int n) { return Op(mvec::kOpSecondFill).Byte(n); }
  GlyphCode& Move(float x, float y) { return Op(mvec::kOpMove).Point(x, y); }
  GlyphCode& Line(float x, float y) { return Op(mvec::kOpLine).Point(x, y); }
  GlyphCode& Quad(float cx, float cy, float x, float y) {
    return Op(mvec::kOpQuad).Point(cx, cy).Point(x, y);
  }
  GlyphCode& Color(int r, int g, int b) { return Op(mvec::kOpPaletteColor).Byte(r).Byte(g).Byte(b); }
  // A closed rectangle contour.
  GlyphCode& Rect(float x0, float y0, float x1, float y1) {
    return Move(x0, y0).Line(x1, y0).Line(x1, y1).Line(x0, y1).Line(x0, y0);
  }
  GlyphCode& End() { return Op(mvec::kOpEnd); }
  // Keeps the low 8 bits only, so 256 is written as 0.
  GlyphCode& Byte(int b) {
    mBytes.push_back(char(b));
    return *this;
  }

  const std::string& bytes() const { return mBytes; }
  // The pointer is valid only until more code is appended.
  const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(mBytes.data()); }

 private:
  GlyphCode& Op(uint8_t op) { return Byte(op); }
  GlyphCode& Point(float x, float y) {
    for (float v : {x, y}) {
      // The fraction is cut off towards zero, then the low byte goes first: 300 units (0x012C)
      // become 2C 01, and -2 becomes FE FF. Higher bits are dropped, so units must fit in 16 bits.
      const int units = int(v * mvec::kUnitsPerFontUnit);
      Byte(units & 0xFF).Byte((units >> 8) & 0xFF);
    }
    return *this;
  }

  std::string mBytes;
};

// A glyph record with metrics in font units over the byte-code.
inline mvec::TGlyph Glyph(uint32_t code, float minX, float maxX, float top, float bottom, float advance,
                          const GlyphCode& outline) {
  auto units = [](float v) { return int16_t(v * mvec::kUnitsPerFontUnit); };
  return {code, units(minX), units(maxX), units(top), units(bottom), units(advance), outline.bytes()};
}
