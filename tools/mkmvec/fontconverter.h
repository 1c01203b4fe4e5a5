#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphoutline.h"
#include "text/mvecformat.h"

struct CodeRange {
  uint32_t first, last;  // both included
};

// Reads a TrueType or OpenType face through FreeType and turns its glyphs into ".mvec" glyphs.
class FontConverter {
 public:
  FontConverter();
  ~FontConverter();
  FontConverter(const FontConverter&) = delete;
  FontConverter& operator=(const FontConverter&) = delete;

  bool Open(const std::string& path, std::string* error);
  // The glyphs of the code points in the ranges that the face holds, ascending. Font units are chosen
  // so that the em is 100 of them unless a glyph would then leave the 16-bit coordinates.
  bool Convert(const std::vector<CodeRange>& ranges, std::vector<mvec::TGlyph>* glyphs, std::string* error);

 private:
  bool LoadOutline(unsigned glyphIndex, Outline* outline, double* advance, std::string* error);
  mvec::TGlyph Encode(uint32_t code, const Outline& outline, double advance) const;

  void* mLibrary = nullptr;  // FT_Library
  void* mFace = nullptr;     // FT_Face
  double mUnitScale = 1;     // font units of ours per unit of the face
};
