#pragma once

#include <cstdint>

// A colour as four floats, each 0 to 1.
struct TColor {
  float red = 0, green = 0, blue = 0, alpha = 0;

  constexpr TColor() = default;
  constexpr TColor(float red, float green, float blue, float alpha)
      : red(red), green(green), blue(blue), alpha(alpha) {}
};

// A colour packed in one 32-bit word: alpha in bits 24 to 31, red 16 to 23, green 8 to 15, blue 0 to 7.
// In memory (little-endian) that is blue, green, red, alpha: the pixel format of every surface.
class TColor32 {
 public:
  constexpr TColor32() = default;  // transparent black
  constexpr TColor32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
      : mWord(uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue) {}
  constexpr explicit TColor32(uint32_t word) : mWord(word) {}
  // Each channel times 255, truncated: 1.0 gives 255, 0.999 gives 254, and negatives give 0.
  explicit TColor32(const TColor& color);

  constexpr uint32_t Word() const { return mWord; }
  constexpr uint8_t Alpha() const { return mWord >> 24; }
  constexpr uint8_t Red() const { return mWord >> 16; }
  constexpr uint8_t Green() const { return mWord >> 8; }
  constexpr uint8_t Blue() const { return mWord; }
  void SetAlpha(uint8_t alpha) { mWord = (mWord & 0x00FFFFFFu) | uint32_t(alpha) << 24; }

  friend constexpr bool operator==(TColor32 a, TColor32 b) { return a.mWord == b.mWord; }
  friend constexpr bool operator!=(TColor32 a, TColor32 b) { return a.mWord != b.mWord; }

 private:
  uint32_t mWord = 0;
};

static_assert(sizeof(TColor32) == 4, "TColor32 is a pixel: exactly one 32-bit word");
