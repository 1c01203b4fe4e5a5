/*
 * Finds evenly spaced runs of record pointers, and sets up and releases the float block those
 * records point into.
 */
#include "particle/particlecollection.h"

#include <algorithm>
#include <cstddef>

void TParticleRecordList::RemoveNulls() {
  mRecords.erase(std::remove(mRecords.begin(), mRecords.end(), nullptr), mRecords.end());
  FindRegularTail();
}

void TParticleRecordList::FindRegularTail() {
  mRegularFrom = 0;
  const size_t size = mRecords.size();
  // mStride may stay stale here, since StrideFrom gives 0 for fewer than two records.
  if (size < 2) return;
  mStride = mRecords[size - 1] - mRecords[size - 2];
  // Records at floats 0, 8, 20, 28, 36 give stride 8 and stop at index 2, as 20 - 8 is 12.
  mRegularFrom = size - 2;
  while (mRegularFrom > 0 && mRecords[mRegularFrom] - mRecords[mRegularFrom - 1] == mStride) --mRegularFrom;
}

TParticleCollection::~TParticleCollection() {
  Reset();
}

void TParticleCollection::InitNumParticles(int count, int floatsPerRecord, float* block) {
  // Comes before mExternalData changes, as the old flag decides whether the old block is deleted.
  Reset();
  if (count < 0) count = 0;
  mParticleBytes = 4 * floatsPerRecord;
  mExternalData = block != nullptr;
  mData = block ? block : new float[size_t(count) * size_t(floatsPerRecord)];
  mNumParticles = count;
  // Neither list ever holds more than every record: moving records between them never allocates.
  mLive.reserve(size_t(count));
  mFree.reserve(size_t(count));
  for (int i = 0; i < count; ++i) mFree.push_front(mData + size_t(i) * size_t(floatsPerRecord));
}

void TParticleCollection::Reset() {
  if (!mExternalData) delete[] mData;
  mData = nullptr;
  mNumParticles = mParticleBytes = 0;
  mExternalData = false;
  mLive.clear();
  mFree.clear();
}
