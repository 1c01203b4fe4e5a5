#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/str.h"

// Of a line's height, gLSTop lies above the ascent and gLSBot below the descent.
extern const float gLSTop;
extern const float gLSBot;

// One ".mvec" vector font held in memory: glyph lookups by code point, glyph metrics and outline
// byte-code, and the font's line metrics. Font units are the file's coordinates divided by 128.
class TMvecFont {
 public:
  // Takes the file image and prepares the font; an image without the magic gives a font with no glyphs.
  // The image must have passed CheckImage (or be the built-in font).
  explicit TMvecFont(std::unique_ptr<unsigned char[]> image);
  ~TMvecFont();
  TMvecFont(const TMvecFont&) = delete;
  TMvecFont& operator=(const TMvecFont&) = delete;

  // Whether size bytes hold a usable font: the magic, a glyph table inside the data and sorted by code
  // point, and byte-code of known opcodes that ends inside the data for every glyph, within
  // mvec::kMaxOutlineBytes. *problem (when given) says what is wrong.
  static bool CheckImage(const unsigned char* data, size_t size, str* problem = nullptr);
  // A font on a copy of the data, or null when CheckImage refuses it.
  static std::unique_ptr<TMvecFont> FromMemory(const unsigned char* data, size_t size,
                                               str* problem = nullptr);

  // The glyph of the code point, or -1.
  int GetGlyphIndex(unsigned long code) const;
  // The glyph's outline byte-code; null for an index outside the glyphs.
  const unsigned char* GetGlyphData(int index) const;
  // Glyph metrics in font units; 0 for an index outside the glyphs.
  float GetGlyphMinX(int index) const;
  float GetGlyphMaxX(int index) const;
  float GetGlyphAdvance(int index) const;
  // The factor that squeezes a glyph reaching beyond the line's room into it; 1 for most glyphs.
  float GetGlyphScaleY(int index) const;
  int GetGlyphCount() const { return mGlyphCount; }

  float GetAscent() const { return mAscent; }
  float GetDescent() const { return mDescent; }
  // Room above the ascent (top) or below the descent, in font units.
  float GetLeading(bool top) const;
  // The part of a line's height that holds ascent plus descent: the same for every font.
  static float GetLinePercent() { return 1.0f - gLSTop - gLSBot; }
  bool GetForceBold() const { return mForceBold; }
  float GetBoldScale() const { return mBoldScale; }

 private:
  const unsigned char* Record(int index) const;
  float RecordValue(int index, size_t field) const;  // a signed 16-bit field in font units

  std::unique_ptr<unsigned char[]> mData;
  int32_t mGlyphCount = 0;
  std::unique_ptr<uint32_t[]> mCodes;
  std::unique_ptr<float[]> mScaleY;
  float mAscent = 0;
  float mDescent = 0;
  bool mForceBold = false;
  float mBoldScale = 1.0f;
};
