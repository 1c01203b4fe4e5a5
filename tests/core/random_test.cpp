#include "core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(RandomTest, ArraySeedingGivesTheReferenceSequence) {
  const uint32_t seeds[] = {0x123, 0x234, 0x345, 0x456};
  TRandom random;
  random.SeedArray(seeds, 4);
  for (uint32_t expected : {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u}) {
    EXPECT_EQ(random.Rand32(), expected);
  }
}

// The standard library's mt19937 seeds a single value the same way, so it serves as the reference,
// through several regenerations of the state (every 624 outputs).
TEST(RandomTest, SingleSeedingMatchesTheReferenceAcrossRegenerations) {
  for (uint32_t seed : {0u, 1u, 5489u, 0xFFFFFFFFu}) {
    TRandom random;
    random.Seed(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 3 * 624 + 1; ++i) ASSERT_EQ(random.Rand32(), reference()) << seed << " #" << i;
  }
}

TEST(RandomTest, EqualSeedingGivesEqualSequences) {
  TRandom a, b;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Rand32(), b.Rand32()) << i;

  // Reseeding starts over, whatever was drawn before.
  const uint32_t seeds[] = {7, 8, 9};
  a.SeedArray(seeds, 3);
  b.Rand32();
  b.SeedArray(seeds, 3);
  for (int i = 0; i < 700; ++i) ASSERT_EQ(a.Rand32(), b.Rand32()) << i;

  TRandom fresh;
  a = TRandom();
  EXPECT_EQ(a.Rand32(), fresh.Rand32());
}

TEST(RandomTest, LongAndEmptySeedArrays) {
  // An array longer than the state is mixed in whole: its last word changes the sequence.
  uint32_t seeds[700];
  for (uint32_t i = 0; i < 700; ++i) seeds[i] = i * 2654435761u;
  TRandom a, b;
  a.SeedArray(seeds, 700);
  seeds[699] ^= 1;
  b.SeedArray(seeds, 700);
  EXPECT_NE(a.Rand32(), b.Rand32());

  // An empty array reads nothing and seeds as a single zero word would.
  const uint32_t zero = 0;
  a.SeedArray(nullptr, 0);
  b.SeedArray(&zero, 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Rand32(), b.Rand32());
}

TEST(RandomTest, UnitFloatStaysBelowOne) {
  EXPECT_EQ(TRandom::UnitFloat(0), 0.0f);
  EXPECT_EQ(TRandom::UnitFloat(0xFFFFFFFFu), 1.0f - std::ldexp(1.0f, -24));
  EXPECT_EQ(TRandom::UnitFloat(0x80000000u), 0.5f);

  TRandom random;
  for (int i = 0; i < 10000; ++i) {
    const float f = random.RandFloat();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
}

struct RangeCase {
  uint32_t low, high, min, max;
};

TEST(RandomTest, RandRange) {
  const RangeCase cases[] = {
      {3, 3, 3, 3},
      {0, 1, 0, 1},
      {10, 20, 10, 20},
      {0, 0xFFFFFFFFu, 0, 0},                      // the span wraps to 0
      {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},  // wraps to 2, clamped at the top
  };
  for (const auto& t : cases) {
    TRandom random;
    uint32_t seenMin = 0xFFFFFFFFu, seenMax = 0;
    for (int i = 0; i < 2000; ++i) {
      const uint32_t r = random.RandRange(t.low, t.high);
      seenMin = std::min(seenMin, r);
      seenMax = std::max(seenMax, r);
    }
    EXPECT_EQ(seenMin, t.min) << t.low << ".." << t.high;
    EXPECT_EQ(seenMax, t.max) << t.low << ".." << t.high;
  }
}

// Each draw uses one output, in the order drawn.
TEST(RandomTest, DrawsShareOneStream) {
  TRandom a, b;
  EXPECT_EQ(a.RandFloat(), TRandom::UnitFloat(b.Rand32()));
  const double fraction = TRandom::UnitFloat(b.Rand32());
  EXPECT_EQ(a.RandRange(100, 199), static_cast<uint32_t>(fraction * 100 + 100));
  EXPECT_EQ(a.Rand32(), b.Rand32());
}

}  // namespace
