#pragma once

#include <cstdint>

#include "core/vec.h"
#include "particle/particlefunction.h"

// The game's own particle operations, registered under their script names by every game particle system
// (KLuaParticleSystem::Init). An operation whose operands are listed checks their count and widths and
// refuses others; the rest take any operands and ignore them.
namespace KParticle {

// "fApproachVel" (position, target, velocity, acceleration, speed): the velocity accelerated toward the
// target, its sideways part damped away inside the slow-down radius, never longer than the way left.
HM_DECLARE_PARTICLE_OPERATION(FApproachVel)
// "fOrbit" (position, centre, velocity, strength): the velocity plus strength toward the centre.
HM_DECLARE_PARTICLE_OPERATION(FOrbit)
// "fDistance" (a, b): the length of b - a.
HM_DECLARE_PARTICLE_OPERATION(FDistance)
// "fDebug" (any): nothing.
HM_DECLARE_PARTICLE_OPERATION(FDebug)
// "fAlpha" (colour, alpha): the colour with that alpha.
HM_DECLARE_PARTICLE_OPERATION(FAlpha)
// "fRandomPastel" (any): a random pastel colour, opaque.
HM_DECLARE_PARTICLE_OPERATION(FRandomPastel)
// "fMousePosition" (any): the last mouse position.
HM_DECLARE_PARTICLE_OPERATION(FMousePosition)

class FParticleCount;
TParticleFunction* FParticleCountDynamicCreate();
// "fParticleCount" (any): how many particles this call has seen before; each call in a script counts
// on its own.
class FParticleCount : public TParticleFunction {
  HM_PARTICLE_FUNCTION(FParticleCount)

 public:
  uint8_t GetReturnSize(int count, const uint8_t* widths) override;
  bool Process(TParticleState& particle, TParticleMachineState& machine) override;

 protected:
  uint32_t mCount = 0;
};

class FCycle;
TParticleFunction* FCycleDynamicCreate();
// "fCycle" (a, b, n): steps from a to b over n successive particles, then starts again. Fewer than two
// steps are refused.
class FCycle : public FParticleCount {
  HM_CLASS_WITH_ID(FCycle, FParticleCount, TParticleFunction::RegisterFactory(&FCycleDynamicCreate))

 public:
  uint8_t GetReturnSize(int count, const uint8_t* widths) override;
  bool Process(TParticleState& particle, TParticleMachineState& machine) override;
};

class FLocus;
TParticleFunction* FLocusDynamicCreate();
// "fLocus" (any): the locus it holds. A game system's own locus is one of these, read by its scripts as
// the data source "dLocus"; the ones made for script calls stay at (0, 0).
class FLocus : public TParticleFunction {
  HM_PARTICLE_FUNCTION(FLocus)

 public:
  uint8_t GetReturnSize(int count, const uint8_t* widths) override;
  bool Process(TParticleState& particle, TParticleMachineState& machine) override;

  TVec2 mLocus;
};

}  // namespace KParticle
