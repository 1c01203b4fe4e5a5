/*
 * Implements the operations that particle scripts call. Process reads its operands as floats from
 * the machine, pushes the result and returns true, or returns false to refuse the call.
 * GetReturnSize gives the number of floats pushed, so the two must be changed together. Counters
 * sit in the function object and therefore run on from particle to particle.
 */
#include "toolkit/particle/particlefunctions.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/color.h"
#include "toolkit/util/mousemonitor.h"
#include "toolkit/util/util.h"

namespace KParticle {

// Pastes the class name into the factory's name: FOrbit gives FOrbitDynamicCreate.
#define K_PARTICLE_FACTORY(Class)             \
  TParticleFunction* Class##DynamicCreate() { \
    return new Class;                         \
  }

K_PARTICLE_FACTORY(FApproachVel)
K_PARTICLE_FACTORY(FOrbit)
K_PARTICLE_FACTORY(FDistance)
K_PARTICLE_FACTORY(FLocus)
K_PARTICLE_FACTORY(FDebug)
K_PARTICLE_FACTORY(FParticleCount)
K_PARTICLE_FACTORY(FCycle)
K_PARTICLE_FACTORY(FAlpha)
K_PARTICLE_FACTORY(FRandomPastel)
K_PARTICLE_FACTORY(FMousePosition)

namespace {

// Whether the call's operands have exactly these widths.
bool HasWidths(const TParticleMachineState& machine, std::initializer_list<uint8_t> widths) {
  // The count is compared first, so that widths are asked only for operands that exist.
  if (machine.mNumArgs != widths.size()) return false;
  unsigned i = 0;
  for (uint8_t width : widths) {
    if (machine.GetWidth(i++) != width) return false;
  }
  return true;
}

TVec2 Vec2At(const TParticleMachineState& machine, unsigned first) {
  // The index counts floats, not operands: after two operands of width 2, the third starts at 4.
  return {*machine.GetReal(first), *machine.GetReal(first + 1)};
}

bool PushVec2(TParticleMachineState& machine, const TVec2& v) {
  const float values[2] = {v.x, v.y};
  return machine.Push(values, 2);
}

TVec2 Normalized(TVec2 v) {
  v.Normalize();  // a zero vector stays zero
  return v;
}

}  // namespace

uint8_t FApproachVel::GetReturnSize(int, const uint8_t*) {
  return 2;
}

bool FApproachVel::Process(TParticleState&, TParticleMachineState& machine) {
  if (!HasWidths(machine, {2, 2, 2, 1, 1})) return false;
  const TVec2 position = Vec2At(machine, 0);
  const TVec2 target = Vec2At(machine, 2);
  TVec2 velocity = Vec2At(machine, 4);
  const float acceleration = *machine.GetReal(6);
  const float speed = *machine.GetReal(7);

  // The radius grows with the speed but is at least 150: a speed of 300 gives 198, and one of 100
  // gives 150.
  const float radius = std::max(150.0f, 0.66f * speed);
  const TVec2 toTarget = target - position;
  const TVec2 along = Normalized(toTarget);
  // At half the radius q is 0.5 and the weight is 1 - 0.75 + 0.25 = 0.5.
  const float q = toTarget.Length() / radius;
  // Smoothstep from 1 at the target to 0 at the radius.
  const float weight = q > 1 ? 0.0f : 1 - 3 * q * q + 2 * powf(q, 3);

  velocity += along * acceleration;
  // Splits the velocity into a part toward the target, which is kept, and a part at right angles,
  // which shrinks by the weight. At half the radius a sideways 4 becomes 2, so a particle stops
  // circling as it comes near.
  if (weight > 0) {
    const TVec2 across(along.y, -along.x);
    velocity = along * DotProduct(velocity, along) + across * (DotProduct(velocity, across) * (1 - weight));
  }
  // Comparing squared lengths saves two roots. The cap keeps one step of this velocity from
  // passing the target, and at the target itself it gives zero.
  if (DotProduct(velocity, velocity) > DotProduct(toTarget, toTarget)) velocity = toTarget;
  return PushVec2(machine, velocity);
}

uint8_t FOrbit::GetReturnSize(int, const uint8_t*) {
  return 2;
}

bool FOrbit::Process(TParticleState&, TParticleMachineState& machine) {
  if (!HasWidths(machine, {2, 2, 2, 1})) return false;
  // At the centre itself the direction is zero, so the velocity passes through unchanged.
  const TVec2 toCentre = Normalized(Vec2At(machine, 2) - Vec2At(machine, 0));
  return PushVec2(machine, Vec2At(machine, 4) + toCentre * *machine.GetReal(6));
}

uint8_t FDistance::GetReturnSize(int, const uint8_t*) {
  return 1;
}

bool FDistance::Process(TParticleState&, TParticleMachineState& machine) {
  if (!HasWidths(machine, {2, 2})) return false;
  const float distance = (Vec2At(machine, 2) - Vec2At(machine, 0)).Length();
  return machine.Push(&distance, 1);
}

uint8_t FLocus::GetReturnSize(int, const uint8_t*) {
  return 2;
}

bool FLocus::Process(TParticleState&, TParticleMachineState& machine) {
  return PushVec2(machine, mLocus);
}

uint8_t FDebug::GetReturnSize(int, const uint8_t*) {
  // Matches Process, which pushes nothing.
  return 0;
}

bool FDebug::Process(TParticleState&, TParticleMachineState&) {
  return true;
}

uint8_t FParticleCount::GetReturnSize(int, const uint8_t*) {
  return 1;
}

bool FParticleCount::Process(TParticleState&, TParticleMachineState& machine) {
  // The first particle gets 0, as the count goes up after it is read. A float holds whole counts
  // exactly only up to 16777216.
  const float count = float(mCount++);
  return machine.Push(&count, 1);
}

uint8_t FCycle::GetReturnSize(int, const uint8_t*) {
  return 1;
}

bool FCycle::Process(TParticleState&, TParticleMachineState& machine) {
  if (!HasWidths(machine, {1, 1, 1})) return false;
  const float from = *machine.GetReal(0);
  const float to = *machine.GetReal(1);
  const float steps = *machine.GetReal(2);
  // Fewer than two steps would divide by zero or take a remainder by zero.
  if (!(steps >= 2) || steps >= 4294967296.0f) return false;
  // The check above also refuses NaN and keeps this conversion in range. A fraction is dropped:
  // 4.7 steps count as 4.
  const uint32_t n = uint32_t(steps);
  // Dividing by n - 1 makes the last step land on the end value: from 0 to 9 in 4 steps gives 0,
  // 3, 6, 9, then 0 again.
  const float value = from + float(mCount++ % n) / float(n - 1) * (to - from);
  return machine.Push(&value, 1);
}

uint8_t FAlpha::GetReturnSize(int, const uint8_t*) {
  return 4;
}

bool FAlpha::Process(TParticleState&, TParticleMachineState& machine) {
  if (!HasWidths(machine, {4, 1})) return false;
  // Index 3, the colour's own alpha, is passed over; index 4 is the new one.
  const float colour[4] = {*machine.GetReal(0), *machine.GetReal(1), *machine.GetReal(2),
                           *machine.GetReal(4)};
  return machine.Push(colour, 4);
}

uint8_t FRandomPastel::GetReturnSize(int, const uint8_t*) {
  return 4;
}

bool FRandomPastel::Process(TParticleState&, TParticleMachineState& machine) {
  const TColor pastel = RUtil::RandomPastel();
  const float colour[4] = {pastel.red, pastel.green, pastel.blue, 1.0f};
  return machine.Push(colour, 4);
}

uint8_t FMousePosition::GetReturnSize(int, const uint8_t*) {
  return 2;
}

bool FMousePosition::Process(TParticleState&, TParticleMachineState& machine) {
  // Asked again for each particle processed, so the result follows the mouse while the effect
  // runs.
  const TPoint mouse = MouseMonitor::Get()->GetMouseLocation();
  return PushVec2(machine, TVec2(float(mouse.x), float(mouse.y)));
}

}  // namespace KParticle
