/*
 * Decodes UTF-8 by its lead byte, which gives the length and the smallest value allowed, then adds
 * six bits for each following byte.
 */
#include "text/utf8.h"

int DecodeUtf8(const char* text, const char* end, uint32_t* code) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* limit = reinterpret_cast<const unsigned char*>(end);
  const unsigned char lead = p[0];
  int length;
  uint32_t value, smallest;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    length = 4, value = lead & 0x07u, smallest = 0x10000;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, value = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xC0 && lead < 0xE0) {
    length = 2, value = lead & 0x1Fu, smallest = 0x80;
  } else {
    *code = kReplacementCharacter;
    return 1;
  }
  for (int i = 1; i < length; ++i) {
    if (p + i >= limit || (p[i] & 0xC0) != 0x80) {
      *code = kReplacementCharacter;
      // The byte that broke the sequence is left for the next call: E2 82 41 gives a replacement
      // over two bytes, then "A".
      return i;
    }
    value = value << 6 | (p[i] & 0x3Fu);
  }
  // C0 80 decodes to 0, below its smallest value 0x80, and is replaced.
  const bool valid = value >= smallest && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
  *code = valid ? value : kReplacementCharacter;
  return length;
}
