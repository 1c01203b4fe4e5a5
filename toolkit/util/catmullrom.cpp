#include "toolkit/util/catmullrom.h"

const TMat4 CatmullRom::catMat(1, 0, 0, 0,  //
                               0, 0, 1, 0,  //
                               -3, 3, -2, -1, 2, -2, 1, 1);

CatmullRom::CatmullRom(uint16_t count, const float* values, const float* durations)
    : mCount(count), mValues(values, values + count), mDurations(durations, durations + count) {}

void CatmullRom::GetTimeTrans(float t, uint16_t* segment, TVec4* basis) const {
  uint16_t found = 0;
  float start = 0;
  float end = 0;
  for (; found < mCount; ++found) {
    start = end;
    end += mDurations[found];
    if (t <= end) break;
  }
  float u = 1;  // past the end: the last key holds
  if (found < mCount) {
    // Only a first segment of no duration is found this way (for t <= 0): it stands at its start.
    const float duration = mDurations[found];
    u = duration != 0 ? (t - start) / duration : 0;
    if (u > 1) u = 1;  // rounding of the running sum
  }
  *basis = TVec4(1, u, u * u, u * u * u) * catMat;
  *segment = found + 1 < mCount ? found : (mCount ? mCount - 1 : 0);
}

float CatmullRom::GetSlope(uint16_t key) const {
  if (key == 0 || key + 1 >= mCount) return 0;
  const float a = mDurations[key - 1];
  const float b = mDurations[key];
  // A key between two segments of no duration has no direction.
  if (a + b == 0) return 0;
  return (mValues[key] - mValues[key - 1]) * b / (a + b) + (mValues[key + 1] - mValues[key]) * a / (a + b);
}

float CatmullRom::GetValue(uint16_t segment, const TVec4& basis) const {
  if (mCount == 0) return 0;
  if (segment + 1 >= mCount) return mValues[mCount - 1];
  return basis.x * mValues[segment] + basis.y * mValues[segment + 1] + GetSlope(segment) * basis.z +
         GetSlope(segment + 1) * basis.w;
}

float CatmullRom::GetValue(float t) const {
  uint16_t segment;
  TVec4 basis;
  GetTimeTrans(t, &segment, &basis);
  return GetValue(segment, basis);
}
