/*
 * Runs the built-in operations on the value stack. Each Process checks the number and widths of
 * its operands, reads them from mTop onwards, works the result out in a local buffer and pushes it
 * last, because Push overwrites operand 0's place and moves mTop, after which the operand getters
 * mean other entries. A false return means the operands or a record offset were refused.
 * GetReturnSize gives the width of the result from the operand widths alone, so it has to be kept
 * in step with what Process pushes. Assignments and fExpire also change the particle itself.
 */
#include "particle/particleoperations.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "particle/luaparticlesystem.h"
#include "particle/particlemath.h"

// Defines a class's factory, a plain function that returns a new object on each call; the object
// is not kept here.
#define HM_PARTICLE_FACTORY(Class)            \
  TParticleFunction* Class##DynamicCreate() { \
    return new Class;                         \
  }

HM_PARTICLE_FACTORY(FAssign)
HM_PARTICLE_FACTORY(FTimeScale)
HM_PARTICLE_FACTORY(FExpire)
HM_PARTICLE_FACTORY(FAge)
HM_PARTICLE_FACTORY(FVec)
HM_PARTICLE_FACTORY(FAdd)
HM_PARTICLE_FACTORY(FSub)
HM_PARTICLE_FACTORY(FMul)
HM_PARTICLE_FACTORY(FDiv)
HM_PARTICLE_FACTORY(FIndex)
HM_PARTICLE_FACTORY(FNewIndex)
HM_PARTICLE_FACTORY(FLt)
HM_PARTICLE_FACTORY(FLe)
HM_PARTICLE_FACTORY(FRange)
HM_PARTICLE_FACTORY(FPick)
HM_PARTICLE_FACTORY(FFade)
HM_PARTICLE_FACTORY(F2dRadius)
HM_PARTICLE_FACTORY(F2dRotation)

namespace {

// Sizes the local result buffers. Push refuses anything wider, so the width of a pushed operand
// fits them.
constexpr uint8_t kMaxWidth = TParticleMachineState::kMaxWidth;

// Gives 0 when there are no operands or no widths to look at.
uint8_t FirstWidth(int count, const uint8_t* widths) {
  return count > 0 && widths ? widths[0] : 0;
}

// Callers check the operand count first: an entry at or past mNumArgs is not an operand, and its
// width means nothing to the call.
bool IsScalar(const TParticleMachineState& machine, unsigned operand) {
  return machine.GetWidth(operand) == 1;
}

bool AllScalar(const TParticleMachineState& machine) {
  for (unsigned i = 0; i < machine.mNumArgs; ++i) {
    if (!IsScalar(machine, i)) return false;
  }
  return true;
}

float Scalar(const TParticleMachineState& machine, unsigned operand) {
  return *machine.GetOperand(operand);
}

// The shared generator's next draw in [0, 1).
float Random() {
  // The generator is used without a null check, so gRandom must be set before a stream that draws
  // from it runs.
  return TLuaParticleSystem::gRandom->RandFloat();
}

// Whether the call has exactly that many operands.
bool Exactly(const TParticleMachineState& machine, uint8_t count) {
  return machine.mNumArgs == count;
}

// Operands lie back to back, so b's floats start n past a's: for (1, 2) + (3, 4), n is 2 and the
// pairs are floats 0 and 2, then 1 and 3, giving (4, 6). The result takes a's width.
template <class Combine>
bool Componentwise(TParticleMachineState& machine, Combine combine) {
  if (!Exactly(machine, 2)) return false;
  const uint8_t n = machine.GetWidth(0);
  float result[kMaxWidth];
  for (uint8_t i = 0; i < n; ++i) result[i] = combine(*machine.GetReal(i), *machine.GetReal(n + i));
  return machine.Push(result, n);
}

// Applies the one float b to each component of a, so the scalar has to be the second operand: (2,
// 3) by 4 gives (8, 12) for "mul", while a wider b is refused.
template <class Combine>
bool ByScalar(TParticleMachineState& machine, Combine combine) {
  if (!Exactly(machine, 2) || !IsScalar(machine, 1)) return false;
  const uint8_t n = machine.GetWidth(0);
  const float b = Scalar(machine, 1);
  float result[kMaxWidth];
  for (uint8_t i = 0; i < n; ++i) result[i] = combine(machine.GetOperand(0)[i], b);
  return machine.Push(result, n);
}

// The truth value is a float, since the stack holds nothing else. A NaN on either side gives 0 for
// both < and <=.
template <class Compare>
bool Comparison(TParticleMachineState& machine, Compare compare) {
  if (!Exactly(machine, 2) || !AllScalar(machine)) return false;
  const float result = compare(Scalar(machine, 0), Scalar(machine, 1)) ? 1.0f : 0.0f;
  return machine.Push(&result, 1);
}

bool PushScalar(TParticleMachineState& machine, float value) {
  return machine.Push(&value, 1);
}

}  // namespace

uint8_t FAssign::GetReturnSize(int, const uint8_t*) {
  return 0;
}

// Pushes nothing, in step with its return size of 0. The number of floats copied comes from the
// value's own width, not from the third operand. In a record of 10 floats, a colour of 4 at base 5
// ends at 9 and fits; 3 floats at base 8 would end at 11 and are refused.
bool FAssign::Process(TParticleState& particle, TParticleMachineState& machine) {
  if (!Exactly(machine, 3) || machine.GetWidth(1) < 1) return false;
  const uint8_t n = machine.GetWidth(0);
  // An empty value counts as success, and its base is not even looked at.
  if (n == 0) return true;
  // The whole value lands inside the record or nothing is written.
  const long base = hmParticle::RecordOffset(Scalar(machine, 1));
  if (!hmParticle::InRecord(particle.mParticle, base, n)) return false;
  std::copy_n(machine.GetOperand(0), n, particle.mParticle.mValues + base);
  return true;
}

uint8_t FTimeScale::GetReturnSize(int count, const uint8_t* widths) {
  return FirstWidth(count, widths);
}

// A value of 100 a second in a 20 ms update gives 20 * 100 / 1000 = 2. In the init stream the
// elapsed time is 0, so finite values come out as 0.
bool FTimeScale::Process(TParticleState& particle, TParticleMachineState& machine) {
  if (!Exactly(machine, 1)) return false;
  const uint8_t n = machine.GetWidth(0);
  float result[kMaxWidth];
  for (uint8_t i = 0; i < n; ++i)
    result[i] = hmParticle::TimeScaled(float(particle.mElapsed), machine.GetOperand(0)[i]);
  return machine.Push(result, n);
}

uint8_t FExpire::GetReturnSize(int, const uint8_t*) {
  return 1;
}

bool FExpire::Process(TParticleState& particle, TParticleMachineState& machine) {
  if (!Exactly(machine, 1) || !IsScalar(machine, 0)) return false;
  const bool expire = Scalar(machine, 0) != 0;
  // The flag is only ever cleared here, so a later fExpire of 0 does not bring the particle back.
  if (expire) particle.mAlive = false;
  return PushScalar(machine, expire ? 1.0f : 0.0f);
}

uint8_t FAge::GetReturnSize(int, const uint8_t*) {
  return 1;
}

bool FAge::Process(TParticleState& particle, TParticleMachineState& machine) {
  return Exactly(machine, 0) && PushScalar(machine, float(particle.mElapsed));
}

uint8_t FVec::GetReturnSize(int count, const uint8_t*) {
  return uint8_t(count);
}

bool FVec::Process(TParticleState&, TParticleMachineState& machine) {
  const uint8_t count = machine.mNumArgs;
  if (count < 1 || count > kMaxWidth) return false;
  float result[kMaxWidth];
  // GetReal counts floats, not operands; the two agree as long as the operands are scalars.
  for (uint8_t i = 0; i < count; ++i) result[i] = *machine.GetReal(i);
  return machine.Push(result, count);
}

uint8_t FAdd::GetReturnSize(int count, const uint8_t* widths) {
  return FirstWidth(count, widths);
}

bool FAdd::Process(TParticleState&, TParticleMachineState& machine) {
  return Componentwise(machine, [](float a, float b) { return a + b; });
}

uint8_t FSub::GetReturnSize(int count, const uint8_t* widths) {
  return FirstWidth(count, widths);
}

bool FSub::Process(TParticleState&, TParticleMachineState& machine) {
  return Componentwise(machine, [](float a, float b) { return a - b; });
}

uint8_t FMul::GetReturnSize(int count, const uint8_t* widths) {
  return FirstWidth(count, widths);
}

bool FMul::Process(TParticleState&, TParticleMachineState& machine) {
  return ByScalar(machine, [](float a, float b) { return a * b; });
}

uint8_t FDiv::GetReturnSize(int count, const uint8_t* widths) {
  return FirstWidth(count, widths);
}

// A zero divisor is not refused: the float division's infinity or NaN is pushed as it is.
bool FDiv::Process(TParticleState&, TParticleMachineState& machine) {
  return ByScalar(machine, [](float a, float b) { return a / b; });
}

uint8_t FIndex::GetReturnSize(int, const uint8_t*) {
  return 1;
}

// Base 5 and component 4 give offset 5 + 4 - 1 = 8. The offset is tested against the record before
// the float is read.
bool FIndex::Process(TParticleState& particle, TParticleMachineState& machine) {
  if (!Exactly(machine, 2) || !AllScalar(machine)) return false;
  const long offset = hmParticle::ComponentOffset(Scalar(machine, 0), Scalar(machine, 1));
  return hmParticle::InRecord(particle.mParticle, offset, 1) &&
         PushScalar(machine, particle.mParticle.mValues[offset]);
}

uint8_t FNewIndex::GetReturnSize(int, const uint8_t*) {
  return 1;
}

// The first operand is a member's number, unlike the float base that "index" takes. With member
// widths 2, 2, 1 and 4, member 3 starts at float 5, so its component 2 is float 5 + 2 - 1 = 6. The
// stored value is pushed as well, so the store can serve as an operand.
bool FNewIndex::Process(TParticleState& particle, TParticleMachineState& machine) {
  if (!Exactly(machine, 3) || !AllScalar(machine)) return false;
  const TParamSet& record = particle.mParticle;
  const long offset = hmParticle::MemberComponentOffset(record, Scalar(machine, 0), Scalar(machine, 1));
  if (!hmParticle::InRecord(record, offset, 1)) return false;
  record.mValues[offset] = Scalar(machine, 2);
  return PushScalar(machine, record.mValues[offset]);
}

uint8_t FLt::GetReturnSize(int, const uint8_t*) {
  return 1;
}

bool FLt::Process(TParticleState&, TParticleMachineState& machine) {
  return Comparison(machine, [](float a, float b) { return a < b; });
}

uint8_t FLe::GetReturnSize(int, const uint8_t*) {
  return 1;
}

bool FLe::Process(TParticleState&, TParticleMachineState& machine) {
  return Comparison(machine, [](float a, float b) { return a <= b; });
}

uint8_t FRange::GetReturnSize(int count, const uint8_t* widths) {
  return FirstWidth(count, widths);
}

bool FRange::Process(TParticleState&, TParticleMachineState& machine) {
  if (!Exactly(machine, 2) || machine.GetWidth(0) != machine.GetWidth(1)) return false;
  const uint8_t n = machine.GetWidth(0);
  const float* a = machine.GetOperand(0);
  const float* b = machine.GetOperand(1);
  float result[kMaxWidth];
  // Each component has a draw of its own, so vectors spread over the whole box between a and b,
  // not just along the line joining them.
  for (uint8_t i = 0; i < n; ++i) result[i] = a[i] + Random() * (b[i] - a[i]);
  return machine.Push(result, n);
}

uint8_t FPick::GetReturnSize(int count, const uint8_t* widths) {
  return FirstWidth(count, widths);
}

// With 3 operands a draw of 0.5 gives 1.5, so operand 1 is taken; the min holds the index to the
// last operand. GetReturnSize reports operand 0's width whichever is chosen, so the two agree when
// all the operands share one width.
bool FPick::Process(TParticleState&, TParticleMachineState& machine) {
  const unsigned count = machine.mNumArgs;
  if (count < 1) return false;
  const unsigned chosen = std::min(unsigned(double(count) * double(Random())), count - 1);
  const uint8_t n = machine.GetWidth(chosen);
  float result[kMaxWidth];
  std::copy_n(machine.GetOperand(chosen), n, result);
  return machine.Push(result, n);
}

// The result is as wide as the first value, which is operand 1; operand 0 is the time.
uint8_t FFade::GetReturnSize(int count, const uint8_t* widths) {
  return count > 1 && widths ? widths[1] : 0;
}

// For time 150 and the operands 0, 100, 10, 100, 20, the first duration is used up and leaves 50,
// half of the second, so the result is 10 + (20 - 10) * 0.5 = 15. FadeTakes has to pass first: it
// ensures that operand 1 exists and that the values share its width.
bool FFade::Process(TParticleState&, TParticleMachineState& machine) {
  const unsigned count = machine.mNumArgs;
  if (!hmParticle::FadeTakes(count, [&machine](unsigned i) { return machine.GetWidth(i); })) return false;
  const uint8_t n = machine.GetWidth(1);
  float result[kMaxWidth];
  hmParticle::Fade(
      count, n, [&machine](unsigned i, unsigned c) { return machine.GetOperand(i)[c]; }, result);
  return machine.Push(result, n);
}

uint8_t F2dRadius::GetReturnSize(int, const uint8_t*) {
  return 2;
}

bool F2dRadius::Process(TParticleState&, TParticleMachineState& machine) {
  const unsigned count = machine.mNumArgs;
  if (count < 1 || count > 2 || !IsScalar(machine, 0) || (count == 2 && machine.GetWidth(1) != 2))
    return false;
  float result[2];
  hmParticle::RandomRadius(*TLuaParticleSystem::gRandom, Scalar(machine, 0), result);
  return machine.Push(result, 2);
}

uint8_t F2dRotation::GetReturnSize(int, const uint8_t*) {
  return 2;
}

// Angle 0 gives (1, 0), and a quarter turn gives about (0, 1). Operands after the first are
// ignored.
bool F2dRotation::Process(TParticleState&, TParticleMachineState& machine) {
  if (machine.mNumArgs < 1 || !IsScalar(machine, 0)) return false;
  float result[2];
  hmParticle::Rotation(Scalar(machine, 0), result);
  return machine.Push(result, 2);
}

uint8_t FGetParticleParam::GetReturnSize(int, const uint8_t*) {
  return uint8_t(MemberWidth(mMember));
}

bool FGetParticleParam::Process(TParticleState& particle, TParticleMachineState& machine) {
  const int base = MemberBase(mMember);
  const unsigned width = MemberWidth(mMember);
  if (base < 0) {
    // Base -1 is source 0 and base -3 is source 2. The source runs on this same machine and pushes
    // the result itself; without a system or a source the read fails.
    TParticleFunction* source = machine.mSystem ? machine.mSystem->GetDataSource(-base - 1) : nullptr;
    return source && source->Process(particle, machine);
  }
  if (!hmParticle::InRecord(particle.mParticle, base, long(width))) return false;
  // Push also refuses a member wider than 4 floats.
  return machine.Push(particle.mParticle.mValues + base, uint8_t(width));
}
