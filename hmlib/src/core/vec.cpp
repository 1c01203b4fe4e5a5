/*
 * Measures a two-component vector and divides by that length to normalize.
 */
#include "core/vec.h"

#include <cmath>

float TVec2::Length() const {
  return std::sqrt(x * x + y * y);
}

void TVec2::Normalize() {
  const float length = Length();
  if (length == 0) return;
  x /= length;
  y /= length;
}
