#pragma once

#include <cstdint>

#include "core/vec.h"
#include "particle/particlefunction.h"

// The game's own particle operations, registered under their script names by every game particle system
// (KLuaParticleSystem::Init). An operation whose operands are listed checks their count and widths and
// refuses others; the rest take any operands and ignore them.
namespace KParticle {

#define K_PARTICLE_FUNCTION(Class)                                                   \
  class Class;                                                                       \
  TParticleFunction* Class##DynamicCreate();                                         \
  class Class : public TParticleFunction {                                           \
    HM_PARTICLE_FUNCTION(Class)                                                      \
   public:                                                                           \
    uint8_t GetReturnSize(int count, const uint8_t* widths) override;                \
    bool Process(TParticleState& particle, TParticleMachineState& machine) override; \
  };

// "fApproachVel" (position, target, velocity, acceleration, speed): the velocity accelerated toward the
// target, its sideways part damped away inside the slow-down radius, never longer than the way left.
K_PARTICLE_FUNCTION(FApproachVel)
// "fOrbit" (position, centre, velocity, strength): the velocity plus strength toward the centre.
K_PARTICLE_FUNCTION(FOrbit)
// "fDistance" (a, b): the length of b - a.
K_PARTICLE_FUNCTION(FDistance)
// "fDebug" (any): nothing.
K_PARTICLE_FUNCTION(FDebug)
// "fAlpha" (colour, alpha): the colour with that alpha.
K_PARTICLE_FUNCTION(FAlpha)
// "fRandomPastel" (any): a random pastel colour, opaque.
K_PARTICLE_FUNCTION(FRandomPastel)
// "fMousePosition" (any): the last mouse position.
K_PARTICLE_FUNCTION(FMousePosition)

#undef K_PARTICLE_FUNCTION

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
