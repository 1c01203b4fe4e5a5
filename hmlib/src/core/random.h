#pragma once

#include <cstdint>

// The engine's pseudo-random generator: the 32-bit Mersenne Twister MT19937 with the standard single-value
// and array seeding, so that equal seeds give the reference generator's sequence. Each object is an
// independent stream; none allocates after construction.
class TRandom {
 public:
  // Seeds from a fixed array: every default-constructed generator gives the same sequence.
  TRandom();

  void Seed(uint32_t seed);
  // The reference array seeding. An empty array counts as one zero word.
  void SeedArray(const uint32_t* seeds, unsigned length);

  uint32_t Rand32();
  // In [0, 1): see UnitFloat.
  float RandFloat() { return UnitFloat(Rand32()); }
  // In [low, high], both ends included, for low <= high. The fraction behind it has 24 significant bits,
  // so spans above 2^24 do not reach every value. When high < low the span wraps modulo 2^32 and the
  // result is clamped to at most 4294967295.
  uint32_t RandRange(uint32_t low, uint32_t high);

  // The float draw's mapping of a 32-bit output: value / (2^32 + 128) in single precision. 0 gives 0,
  // and the largest output gives 1 - 2^-24, never 1.
  static float UnitFloat(uint32_t value);

 private:
  static constexpr int kStateWords = 624;

  void Regenerate();

  uint32_t mState[kStateWords];
  int mIndex = kStateWords;  // next word to temper; kStateWords: regenerate first
};
