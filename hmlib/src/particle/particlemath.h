#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/random.h"
#include "particle/particlemachine.h"

// The arithmetic of the built-in operations that is more than one expression, shared by the stack
// machine (particleoperations.cpp) and the block runner (particlebatch.cpp), so both give a particle
// the same values.
namespace hmParticle {

// A float offset in the record, truncated toward zero; -1 (outside every record) for NaN and for
// values at -1 and below.
inline long RecordOffset(float value) {
  if (!(value > -1.0f)) return -1;
  return value < 65536.0f ? long(value) : 65536;
}

// Truncated toward zero, low 8 bits.
inline long LowByte(float value) {
  if (std::isnan(value)) return 0;
  return long(std::clamp(value, -65536.0f, 65536.0f)) & 0xFF;
}

// Component k (counted from 1; below 1 counts as 0) of the value at the float offset base (low 8 bits):
// "index".
inline long ComponentOffset(float base, float component) {
  return LowByte(base) + std::max(RecordOffset(component), 0L) - 1;
}

// Component k of member number member (low 8 bits, from 0) of the record: "newindex". -1 when the record
// has no such member.
inline long MemberComponentOffset(const TParamSet& record, float member, float component) {
  const long number = LowByte(member);
  if (number >= long(record.mCount)) return -1;
  return long(record.mOffsets[number]) + std::max(RecordOffset(component), 0L) - 1;
}

// Whether count floats from the offset lie inside the record.
inline bool InRecord(const TParamSet& record, long offset, long count) {
  return offset >= 0 && offset + count <= long(record.End());
}

// A value per second scaled to an update of that many milliseconds. The float quotient is the one a
// quotient in double precision rounds to: rounding twice cannot differ for floats divided in double.
inline float TimeScaled(float elapsed, float value) {
  return elapsed * value / 1000.0f;
}

// A point at the radius from the origin in a random direction.
inline void RandomRadius(TRandom& random, float radius, float* out) {
  const float angle = (2.0f * random.RandFloat()) * 3.1415927f;
  out[0] = radius * float(std::cos(double(angle)));
  out[1] = radius * float(std::sin(double(angle)));
}

// The unit vector of the angle in radians.
inline void Rotation(float angle, float* out) {
  out[0] = std::cos(angle);
  out[1] = std::sin(angle);
}

// Whether fFade takes operands of these widths (width(i) of operand i): a scalar time, then values of
// one width between scalar durations.
template <class Width>
bool FadeTakes(unsigned count, Width width) {
  if (count < 2 || width(0) != 1) return false;
  for (unsigned i = 2; i < count; ++i) {
    if (width(i) != (i % 2 == 0 ? 1 : width(1))) return false;
  }
  return true;
}

// fFade over count operands: operand 0 is the time, then values of width n at the odd operands, each
// followed by the duration to the next; value(i, c) is component c of operand i. The fade holds the
// last value once its durations are used up.
template <class Value>
void Fade(unsigned count, uint8_t n, Value value, float* out) {
  float t = value(0, 0);
  unsigned current = 1;
  while (current + 2 < count) {
    const float duration = value(current + 1, 0);
    if (t < duration) {
      for (uint8_t i = 0; i < n; ++i) {
        const float from = value(current, i);
        out[i] = from + (value(current + 2, i) - from) * (t / duration);
      }
      return;
    }
    t -= duration;
    current += 2;
  }
  for (uint8_t i = 0; i < n; ++i) out[i] = value(current, i);
}

}  // namespace hmParticle
