#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

// Records in list order, front first, where records are added and taken at the front. They lie in one
// array with the front at its end, so that adding and taking cost nothing and a walk reads memory in a
// row.
class TParticleRecordList {
 public:
  using const_iterator = std::vector<float*>::const_reverse_iterator;

  TParticleRecordList() = default;
  // The records front first.
  TParticleRecordList(std::initializer_list<float*> records) : mRecords(records.size()) {
    std::copy(records.begin(), records.end(), mRecords.rbegin());
    FindRegularTail();
  }

  const_iterator begin() const { return mRecords.rbegin(); }
  const_iterator end() const { return mRecords.rend(); }
  size_t size() const { return mRecords.size(); }
  bool empty() const { return mRecords.empty(); }
  float* front() const { return mRecords.back(); }
  void push_front(float* record) {
    if (mRecords.empty()) {
      mRegularFrom = 0;
    } else if (mRecords.size() - mRegularFrom < 2 || record - mRecords.back() != mStride) {
      mRegularFrom = mRecords.size() - 1;
      mStride = record - mRecords.back();
    }
    mRecords.push_back(record);
  }
  void pop_front() {
    mRecords.pop_back();
    mRegularFrom = std::min(mRegularFrom, mRecords.size());
  }
  void clear() {
    mRecords.clear();
    mRegularFrom = 0;
  }
  void reserve(size_t count) { mRecords.reserve(count); }
  bool operator==(const TParticleRecordList& other) const { return mRecords == other.mRecords; }

  // The array, back first: the front is its last element.
  float** Array() { return mRecords.data(); }
  // Drops the null places, keeping the order of the rest.
  void RemoveNulls();
  // The floats from one record to the next in the array from index begin to its end, when they all lie
  // that far apart (records taken and given back in their order do); 0 otherwise. Places set through
  // Array() count again after RemoveNulls.
  long StrideFrom(size_t begin) const {
    return begin >= mRegularFrom && mRecords.size() - begin >= 2 ? mStride : 0;
  }

 private:
  // Where the longest run at one stride that reaches the array's end begins.
  void FindRegularTail();

  std::vector<float*> mRecords;
  // The records from mRegularFrom to the end lie mStride floats apart.
  size_t mRegularFrom = 0;
  long mStride = 0;
};

// The particle records of a system: a fixed set of records over one float block, each either live or
// free. Moving records between the lists is the system's work; the records themselves never move.
class TParticleCollection {
 public:
  using RecordList = TParticleRecordList;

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
  int GetCount() const { return int(mLive.size()); }
  int GetNumParticles() const { return mNumParticles; }

  RecordList mLive;  // newest first
  RecordList mFree;

 private:
  float* mData = nullptr;
  int mNumParticles = 0;
  int mParticleBytes = 0;
  bool mExternalData = false;
};
