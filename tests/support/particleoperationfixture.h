#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/random.h"
#include "particle/luaparticlesystem.h"
#include "particle/particlefunction.h"
#include "particle/particlemachine.h"

// Runs one particle operation on operands pushed onto a fresh value stack, over a record laid out as the
// particle library lays it out (members of 2, 2, 1, 4 and 1 floats), with the shared generator seeded.
class ParticleOperationFixture : public ::testing::Test {
 protected:
  using Floats = std::vector<float>;

  ParticleOperationFixture() : mRecord(10, 0.0f) {
    for (size_t i = 0; i < mRecord.size(); ++i) mRecord[i] = float(i) / 10;
    mParticle.mParticle.mValues = mRecord.data();
    mParticle.mParticle.mSizes = mMembers;
    mParticle.mParticle.ResetPartial(0, mMembers, 5);
    mMachine.mStack = &mStack.set;
    TLuaParticleSystem::gRandom = &mRandom;
  }
  ~ParticleOperationFixture() override { TLuaParticleSystem::gRandom = nullptr; }

  // Runs the operation on the operands, pushed onto an empty stack.
  bool Run(TParticleFunction&& operation, const std::vector<Floats>& operands) {
    return Run(operation, operands);
  }
  bool Run(TParticleFunction& operation, const std::vector<Floats>& operands) {
    mMachine.mTop = mMachine.mNext = 0;
    for (const Floats& operand : operands) mMachine.Push(operand.data(), uint8_t(operand.size()));
    mMachine.mNumArgs = mMachine.mNext;
    mMachine.mTop = 0;
    return operation.Process(mParticle, mMachine);
  }
  // The entry the operation pushed, or nothing when it pushed none.
  Floats Result() const {
    if (mMachine.mTop == 0) return {};
    const float* values = mStack.set.mValues + mStack.set.mOffsets[0];
    return Floats(values, values + mStack.set.mSizes[0]);
  }

  TRandom mRandom;
  uint8_t mMembers[5] = {2, 2, 1, 4, 1};
  Floats mRecord;
  TParticleStack mStack;
  TParticleState mParticle;
  TParticleMachineState mMachine;
};
