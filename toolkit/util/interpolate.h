#pragma once

#include <cstdint>
#include <vector>

// A set of value curves over t from 0 to 1, one per index, each from a start value to an end value.
class KInterpolate {
 public:
  // Copies count start and end values.
  KInterpolate(uint16_t count, const float* start, const float* end);
  virtual ~KInterpolate() = default;

  virtual float GetValue(uint16_t index, float t) = 0;
  // Every curve's value at t, limited to 0 to 1, into out (count floats).
  virtual void GetValue(float* out, float t);

 protected:
  uint16_t mCount;
  std::vector<float> mStart;
  std::vector<float> mEnd;
};

// Straight ramps from the start values to the end values.
class KLinearInterpolate : public KInterpolate {
 public:
  using KInterpolate::GetValue;
  using KInterpolate::KInterpolate;

  float GetValue(uint16_t index, float t) override;
};
