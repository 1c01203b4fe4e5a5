#include "core/random.h"

#include <algorithm>

namespace {

constexpr int kShift = 397;  // the distance to the word each new word is mixed with
constexpr uint32_t kTwist = 0x9908B0DFu;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;
constexpr uint32_t kDefaultSeeds[] = {0xD4C4CF4Bu, 0x3E2019A7u, 0xE6489797u, 0x5746FCB5u};

constexpr uint32_t Mix(uint32_t previous) {
  return previous ^ (previous >> 30);
}

}  // namespace

TRandom::TRandom() {
  SeedArray(kDefaultSeeds, sizeof kDefaultSeeds / sizeof kDefaultSeeds[0]);
}

void TRandom::Seed(uint32_t seed) {
  mState[0] = seed;
  for (int i = 1; i < kStateWords; ++i) mState[i] = 1812433253u * Mix(mState[i - 1]) + uint32_t(i);
  mIndex = kStateWords;
}

void TRandom::SeedArray(const uint32_t* seeds, unsigned length) {
  Seed(19650218u);
  int i = 1;
  const auto advance = [&] {
    if (++i >= kStateWords) {
      mState[0] = mState[kStateWords - 1];
      i = 1;
    }
  };
  unsigned j = 0;
  for (unsigned steps = std::max<unsigned>(kStateWords, length); steps > 0; --steps) {
    const uint32_t word = length ? seeds[j] : 0;
    mState[i] = (mState[i] ^ (Mix(mState[i - 1]) * 1664525u)) + word + j;
    advance();
    if (++j >= length) j = 0;
  }
  for (int steps = kStateWords - 1; steps > 0; --steps) {
    mState[i] = (mState[i] ^ (Mix(mState[i - 1]) * 1566083941u)) - uint32_t(i);
    advance();
  }
  mState[0] = kUpperBit;
  mIndex = kStateWords;
}

// Each word joins its upper bit with the lower 31 bits of the next and mixes in the word kShift places
// on, wrapping round the state; the words past the wrap are already the new ones, as the recurrence wants.
void TRandom::Regenerate() {
  const auto twist = [this](int i, int next, int far) {
    const uint32_t joined = (mState[i] & kUpperBit) | (mState[next] & kLowerBits);
    mState[i] = mState[far] ^ (joined >> 1) ^ (joined & 1 ? kTwist : 0);
  };
  int i = 0;
  for (; i < kStateWords - kShift; ++i) twist(i, i + 1, i + kShift);
  for (; i < kStateWords - 1; ++i) twist(i, i + 1, i + kShift - kStateWords);
  twist(i, 0, i + kShift - kStateWords);
  mIndex = 0;
}

uint32_t TRandom::Rand32() {
  if (mIndex >= kStateWords) Regenerate();
  uint32_t y = mState[mIndex++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

float TRandom::UnitFloat(uint32_t value) {
  return static_cast<float>(static_cast<double>(value) * 2.3283063671497593e-10);
}

uint32_t TRandom::RandRange(uint32_t low, uint32_t high) {
  const double fraction = RandFloat();
  const double span = static_cast<uint32_t>(high - low + 1u);
  const double x = fraction * span + low;
  return static_cast<uint32_t>(std::clamp(x, 0.0, 4294967295.0));
}
