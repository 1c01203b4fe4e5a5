#pragma once

#include <list>

// The particle records of a system: a fixed set of records over one float block, each either live or
// free. Moving records between the lists is the system's work; the records themselves never move.
class TParticleCollection {
 public:
  using RecordList = std::list<float*>;

  TParticleCollection() = default;
  virtual ~TParticleCollection();
  TParticleCollection(const TParticleCollection&) = delete;
  TParticleCollection& operator=(const TParticleCollection&) = delete;

  // count free records of floatsPerRecord floats each, over the block (which stays the caller's) or,
  // when it is null, over a block of the collection's own. The free list runs from the last record to
  // the first.
  void InitNumParticles(int count, int floatsPerRecord, float* block);
  // No records at all.
  void Reset();
  int GetCount() const { return mLiveCount; }
  int GetNumParticles() const { return mNumParticles; }

  RecordList mLive;  // newest first
  RecordList mFree;
  int mLiveCount = 0;

 private:
  float* mData = nullptr;
  int mNumParticles = 0;
  int mParticleBytes = 0;
  bool mExternalData = false;
};
