#include "particle/particlecollection.h"

#include <cstddef>

TParticleCollection::~TParticleCollection() {
  Reset();
}

void TParticleCollection::InitNumParticles(int count, int floatsPerRecord, float* block) {
  Reset();
  if (count < 0) count = 0;
  mParticleBytes = 4 * floatsPerRecord;
  mExternalData = block != nullptr;
  mData = block ? block : new float[size_t(count) * size_t(floatsPerRecord)];
  mNumParticles = count;
  for (int i = 0; i < count; ++i) mFree.push_front(mData + size_t(i) * size_t(floatsPerRecord));
}

void TParticleCollection::Reset() {
  if (!mExternalData) delete[] mData;
  mData = nullptr;
  mLiveCount = mNumParticles = mParticleBytes = 0;
  mExternalData = false;
  mLive.clear();
  mFree.clear();
}
