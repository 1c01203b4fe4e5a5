#pragma once

#include <cstdint>
#include <vector>

#include "core/mat.h"
#include "core/vec.h"

// A smooth curve through a row of key values, each held for a duration: cubic Hermite segments whose
// tangents blend the neighbouring differences, weighted by the opposite segment's duration so that a
// short segment does not steepen the long side. Particle functions animate scale and rotation with it.
class CatmullRom {
 public:
  // (1, u, u², u³) times this gives the weights of a segment's start value, end value, start tangent
  // and end tangent.
  static const TMat4 catMat;

  // Copies count values and durations; durations[i] is the time from key i to key i + 1, the last one
  // only extends how long the last value is held.
  CatmullRom(uint16_t count, const float* values, const float* durations);

  // The segment of t (at most count - 1, the last key) and its Hermite weights.
  void GetTimeTrans(float t, uint16_t* segment, TVec4* basis) const;
  // The tangent at a key: 0 at both ends.
  float GetSlope(uint16_t key) const;
  float GetValue(uint16_t segment, const TVec4& basis) const;
  float GetValue(float t) const;

 private:
  uint16_t mCount;
  std::vector<float> mValues;
  std::vector<float> mDurations;
};
