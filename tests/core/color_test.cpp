/*
 * Checks how a float colour is packed into a 32-bit word, and where each channel lies in that word
 * and in memory.
 */
#include "core/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The expected bytes start with alpha, while the colour's own initialiser ends with it.
struct PackCase {
  TColor color;
  uint8_t alpha, red, green, blue;
};

// Each channel is scaled by 255 and cut, not rounded: 0.5 gives 127.5, so 127, and 0.0039 gives
// 0.99, so 0. Negative values and NaN give 0.
TEST(ColorTest, PackingTruncates) {
  const PackCase cases[] = {
      {{1, 0.5f, 0, 1}, 255, 255, 127, 0},
      {{-0.2f, 0, 0, 1}, 255, 0, 0, 0},
      {{0.999f, 1.0f / 255, 0.0039f, 0}, 0, 254, 1, 0},
      {{0, 0, 0, 0}, 0, 0, 0, 0},
      // Out of range: saturates instead of spilling into the neighbouring channel.
      {{2, 1.5f, 0, 0.5f}, 127, 255, 255, 0},
      {{NAN, 0, 1, 1}, 255, 0, 0, 255},
  };
  for (const auto& t : cases) {
    const TColor32 packed(t.color);
    EXPECT_EQ(packed.Alpha(), t.alpha) << t.color.red << " " << t.color.green << " " << t.color.blue;
    EXPECT_EQ(packed.Red(), t.red) << t.color.red;
    EXPECT_EQ(packed.Green(), t.green) << t.color.green;
    EXPECT_EQ(packed.Blue(), t.blue) << t.color.blue;
  }
}

TEST(ColorTest, ByteLayout) {
  const TColor32 c(1, 2, 3, 4);
  EXPECT_EQ(c.Word(), 0x04010203u);
  EXPECT_EQ(c.Red(), 1);
  EXPECT_EQ(c.Green(), 2);
  EXPECT_EQ(c.Blue(), 3);
  EXPECT_EQ(c.Alpha(), 4);
  // A pixel in memory: blue, green, red, alpha.
  uint8_t bytes[4];
  // The word has alpha in its top byte, so blue comes first in memory on a little-endian machine.
  std::memcpy(bytes, &c, sizeof bytes);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 4);

  EXPECT_EQ(TColor32().Word(), 0u);
  EXPECT_EQ(TColor32(0x80FF0001u), TColor32(255, 0, 1, 128));
  TColor32 faded(0xFFFFFFFFu);
  // Replaces the top byte only; the three colour channels stay at 255.
  faded.SetAlpha(0x10);
  EXPECT_EQ(faded.Word(), 0x10FFFFFFu);
}

}  // namespace
