#pragma once

#include <cstdint>

// The code point shown for a byte sequence that is not UTF-8.
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes the character at text (which must be before end) and returns how many bytes it takes. A
// sequence cut short by a byte that does not continue it or by the end of the text, an overlong form,
// a surrogate or a value beyond U+10FFFF reads as one replacement character over its bytes so far; it
// never reads at or past end.
int DecodeUtf8(const char* text, const char* end, uint32_t* code);
