/*
 * Writes the header and records with running offsets, then the byte-code in the same glyph order,
 * which keeps those offsets true.
 */
#include "text/mvecformat.h"

#include "core/littleendian.h"

namespace mvec {

std::string BuildImage(const std::vector<TGlyph>& glyphs) {
  std::string file(kMagic, sizeof(kMagic));
  hmAppendU16LE(file, uint16_t(glyphs.size()));
  file.append(6, '\0');
  // Offsets count from the file's start: two glyphs put the first at 12 + 18 * 2 = 48.
  size_t offset = kHeaderSize + kRecordSize * glyphs.size();
  for (const TGlyph& glyph : glyphs) {
    hmAppendU32LE(file, glyph.code);
    for (int16_t v : {glyph.minX, glyph.maxX, glyph.top, glyph.bottom, glyph.advance})
      hmAppendU16LE(file, uint16_t(v));
    hmAppendU32LE(file, uint32_t(offset));
    offset += glyph.byteCode.size();
  }
  for (const TGlyph& glyph : glyphs) file += glyph.byteCode;
  return file;
}

}  // namespace mvec
