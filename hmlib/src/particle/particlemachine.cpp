/*
 * Lays entries end to end by running sums, starting from the offset at start, which must already
 * be set.
 */
#include "particle/particlemachine.h"

void TParamSet::ResetPartial(unsigned start, const uint8_t* widths, unsigned count) {
  mCount = start + count;
  for (unsigned i = 0; i < count; ++i) {
    if (widths != mSizes) mSizes[start + i] = widths[i];
    mOffsets[start + i + 1] = mOffsets[start + i] + mSizes[start + i];
  }
}
