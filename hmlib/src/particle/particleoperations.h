#pragma once

#include <cstdint>

#include "core/vec.h"
#include "particle/particlefunction.h"

// The engine's built-in particle operations. Each named one is registered by class under its script
// name by every particle system ("assign" and the arithmetic ones serve the expression operators); the
// constants and member reads are made by the compiler itself.

// "assign" (value, base, width): the value's floats into the record from float base; no result.
HM_DECLARE_PARTICLE_OPERATION(FAssign)
// "fTimeScale" (v): v per second scaled to this update's milliseconds.
HM_DECLARE_PARTICLE_OPERATION(FTimeScale)
// "fExpire" (s): a scalar other than 0 ends the particle and gives 1; else 0.
HM_DECLARE_PARTICLE_OPERATION(FExpire)
// "fAge" (): this update's milliseconds (0 in the init stream).
HM_DECLARE_PARTICLE_OPERATION(FAge)
// "fVec" (1 to 4 scalars): the vector of them.
HM_DECLARE_PARTICLE_OPERATION(FVec)
// "add", "sub" (a, b): componentwise over a's width.
HM_DECLARE_PARTICLE_OPERATION(FAdd)
HM_DECLARE_PARTICLE_OPERATION(FSub)
// "mul", "div" (a, scalar b).
HM_DECLARE_PARTICLE_OPERATION(FMul)
HM_DECLARE_PARTICLE_OPERATION(FDiv)
// "index" (base, k): component k (from 1) of the member at base.
HM_DECLARE_PARTICLE_OPERATION(FIndex)
// "newindex" (member, k, value): stores the value as component k of member number member (from 0).
HM_DECLARE_PARTICLE_OPERATION(FNewIndex)
// "lt"/"fLess", "le"/"fLessEqual" (a, b): 1 when a < b (a <= b), else 0.
HM_DECLARE_PARTICLE_OPERATION(FLt)
HM_DECLARE_PARTICLE_OPERATION(FLe)
// "fRange" (a, b): a random point between a and b, componentwise.
HM_DECLARE_PARTICLE_OPERATION(FRange)
// "fPick" (one or more): one of the operands at random.
HM_DECLARE_PARTICLE_OPERATION(FPick)
// "fFade" (t, x1, d1, x2, d2, x3, ...): piecewise-linear from x1 over the durations; holds the last value.
HM_DECLARE_PARTICLE_OPERATION(FFade)
// "f2dRadius" (r [, centre]): a point at distance r from the origin in a random direction.
HM_DECLARE_PARTICLE_OPERATION(F2dRadius)
// "f2dRotation" (angle): the unit vector of the angle in radians.
HM_DECLARE_PARTICLE_OPERATION(F2dRotation)

// A constant (a float, TVec2, TVec3 or TVec4) the compiler made of a number or a table of numbers.
template <class T>
class FPush : public TParticleFunction {
 public:
  static constexpr uint8_t kWidth = uint8_t(sizeof(T) / sizeof(float));

  explicit FPush(const T& value) : mValue(value) {}
  uint8_t GetReturnSize(int, const uint8_t*) override { return kWidth; }
  bool Process(TParticleState&, TParticleMachineState& machine) override {
    return machine.Push(reinterpret_cast<const float*>(&mValue), kWidth);
  }
  const T& GetValue() const { return mValue; }

 private:
  T mValue;
};

// A member handle's floats read from the record, or, for a negative base, a data source run in its place.
class FGetParticleParam : public TParticleFunction {
 public:
  explicit FGetParticleParam(uint32_t member) : mMember(member) {}
  uint8_t GetReturnSize(int, const uint8_t*) override;
  bool Process(TParticleState& particle, TParticleMachineState& machine) override;
  uint32_t GetMember() const { return mMember; }

 private:
  uint32_t mMember;
};
