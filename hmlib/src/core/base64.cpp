/*
 * Converts bytes to Base64 text and back, 3 bytes to 4 characters at a time. Each group passes
 * through one 32-bit word, which encoding cuts into 6-bit alphabet indexes and decoding refills
 * from a table built at compile time. Neither direction checks the output buffer, so callers size
 * it with the matching length function first.
 */
#include "core/base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
// The value that "=" and characters outside the alphabet take.
constexpr uint8_t kNotInAlphabet = 255;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
  std::array<uint8_t, 256> table{};
  for (auto& value : table) value = kNotInAlphabet;
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

unsigned long Base64EncodeGetLength(unsigned long n) {
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  return (n + 2) / 3 * 4;
}

unsigned long Base64Encode(char* out, const unsigned char* in, unsigned long n) {
  const char* const start = out;
  for (; n >= 3; n -= 3, in += 3, out += 4) {
    const uint32_t bits = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
    out[0] = kAlphabet[bits >> 18];
    out[1] = kAlphabet[bits >> 12 & 63];
    out[2] = kAlphabet[bits >> 6 & 63];
    out[3] = kAlphabet[bits & 63];
  }
  if (n > 0) {
    // One byte left over gives two characters and two pads, two bytes give three and one; the
    // missing low bits are zero.
    const uint32_t bits = uint32_t{in[0]} << 16 | (n == 2 ? uint32_t{in[1]} << 8 : 0);
    out[0] = kAlphabet[bits >> 18];
    out[1] = kAlphabet[bits >> 12 & 63];
    out[2] = n == 2 ? kAlphabet[bits >> 6 & 63] : kPad;
    out[3] = kPad;
    out += 4;
  }
  return static_cast<unsigned long>(out - start);
}

unsigned long Base64DecodeGetLength(unsigned long n) {
  return (n + 3) / 4 * 3;
}

unsigned long Base64Decode(unsigned char* out, const char* in, unsigned long n) {
  unsigned long count = 0;
  for (unsigned long group = 0; group < n; group += 4, out += 3) {
    uint32_t bits = 0;
    int trailingPads = 0;
    for (unsigned long i = group; i < group + 4; ++i) {
      // Positions past the end read as padding, so "TQ" decodes like "TQ==", to one byte.
      const char c = i < n ? in[i] : kPad;
      // A pad's 255 is wider than 6 bits and sets the two lowest bits of the character before it;
      // ahead of trailing pads those bits belong to no counted byte.
      bits = bits << 6 | kDecode[static_cast<unsigned char>(c)];
      // Data after a pad starts the count again, so only pads that end the group shorten it.
      trailingPads = c == kPad ? trailingPads + 1 : 0;
    }
    out[0] = static_cast<unsigned char>(bits >> 16);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits);
    // Each trailing "=" costs the group a byte; one data character alone carries no whole byte.
    count += trailingPads < 3 ? 3 - trailingPads : 0;
  }
  return count;
}
