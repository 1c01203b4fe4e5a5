#pragma once

#include <cstdint>

class TLuaParticleSystem;

// A member of the particle record as scripts hold it: the low 16 bits are the base, a float offset in
// the record (a negative base -k names the k-th data source instead), the high 16 bits the width.
using ParticleMember = uint32_t;

inline int MemberBase(ParticleMember member) {
  return int16_t(member & 0xFFFF);
}
inline unsigned MemberWidth(ParticleMember member) {
  return member >> 16;
}
inline ParticleMember MakeMember(int base, unsigned width) {
  return uint32_t(uint16_t(base)) | uint32_t(width) << 16;
}

// A run of float vectors stored back to back: the machine's value stack, or a particle record seen as
// its members. Entry k lies at mOffsets[k] and is mSizes[k] floats wide.
struct TParamSet {
  static constexpr unsigned kMaxEntries = 256;

  // mCount becomes start + count; the widths go to entries start onwards (unless they are mSizes
  // itself) and the offsets after them follow as running sums.
  void ResetPartial(unsigned start, const uint8_t* widths, unsigned count);
  // The float offset just past the last entry in use.
  uint32_t End() const { return mOffsets[mCount]; }

  float* mValues = nullptr;
  uint8_t* mSizes = nullptr;
  // One more than the entries, so that the end of the last one has a place too.
  uint32_t mOffsets[kMaxEntries + 1] = {};
  uint32_t mCount = 0;
};

// The particle a stream is running on.
struct TParticleState {
  TParamSet mParticle;    // the record, one entry per member
  uint32_t mElapsed = 0;  // the update's milliseconds; 0 in the init stream
  bool mAlive = true;     // an operation clears it to end the particle
};

// The value stack of one run. An operation's operands are the mNumArgs entries from mTop; its result
// goes to mTop.
struct TParticleMachineState {
  // No operand or result is wider than this.
  static constexpr uint8_t kMaxWidth = 4;

  // Makes entry mTop the width's floats (width 0: an empty entry) and moves mTop and mNext past it
  // (modulo 256). False, and nothing pushed, for a width above kMaxWidth.
  bool Push(const float* values, uint8_t width) {
    if (width > kMaxWidth) return false;
    TParamSet& stack = *mStack;
    const uint32_t offset = stack.mOffsets[mTop];
    stack.mSizes[mTop] = width;
    stack.mOffsets[mTop + 1] = offset + width;
    stack.mCount = mTop + 1u;
    float* entry = stack.mValues + offset;
    for (uint8_t i = 0; i < width; ++i) entry[i] = values[i];
    mTop = uint8_t(mTop + 1);
    mNext = mTop;
    return true;
  }
  // Float i of the operands: float i of entry mTop, counting on through the following entries.
  float* GetReal(unsigned i) const { return mStack->mValues + mStack->mOffsets[mTop] + i; }
  // Operand i (0 is the first) and its width.
  float* GetOperand(unsigned i) const { return mStack->mValues + mStack->mOffsets[uint8_t(mTop + i)]; }
  uint8_t GetWidth(unsigned i) const { return mStack->mSizes[uint8_t(mTop + i)]; }

  TLuaParticleSystem* mSystem = nullptr;  // its data sources
  TParamSet* mStack = nullptr;
  uint8_t mTop = 0;
  uint8_t mNext = 0;
  uint8_t mNumArgs = 0;
};

// The storage of a value stack, kept on the stack of the call that runs streams. Reads past the last
// entry (an operation reading a wider operand than was pushed) stay inside the padding.
struct TParticleStack {
  TParticleStack() {
    set.mValues = values;
    set.mSizes = sizes;
  }
  TParticleStack(const TParticleStack&) = delete;
  TParticleStack& operator=(const TParticleStack&) = delete;

  float values[TParamSet::kMaxEntries * TParticleMachineState::kMaxWidth +
               2 * TParticleMachineState::kMaxWidth] = {};
  uint8_t sizes[TParamSet::kMaxEntries] = {};
  TParamSet set;
};
