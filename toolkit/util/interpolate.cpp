/*
 * Computes curves by index; the array form clamps t, then calls the virtual single-value form.
 */
#include "toolkit/util/interpolate.h"

KInterpolate::KInterpolate(uint16_t count, const float* start, const float* end)
    : mCount(count), mStart(start, start + count), mEnd(end, end + count) {}

void KInterpolate::GetValue(float* out, float t) {
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  for (uint16_t i = 0; i < mCount; ++i) out[i] = GetValue(i, t);
}

float KLinearInterpolate::GetValue(uint16_t index, float t) {
  // Not clamped here: from 10 to 20, a t of 1.5 gives 25.
  return mStart[index] + (mEnd[index] - mStart[index]) * t;
}
