/*
 * Extends the particle system with the game's script operations and a locus. Init registers them
 * before it runs the script, so that the script finds every name.
 */
#include "toolkit/particle/luaparticlesystem.h"

namespace KParticle {

KLuaParticleSystem::KLuaParticleSystem(uint32_t lifetime) : mLifetime(lifetime) {}

KLuaParticleSystem::~KLuaParticleSystem() {
  if (mHandle) *mHandle = nullptr;
}

bool KLuaParticleSystem::Init(const str& script) {
  RegisterFunction("fApproachVel", FApproachVel::ClassId());
  RegisterFunction("fOrbit", FOrbit::ClassId());
  RegisterFunction("fDistance", FDistance::ClassId());
  RegisterFunction("fLocus", FLocus::ClassId());
  RegisterFunction("fDebug", FDebug::ClassId());
  RegisterFunction("fParticleCount", FParticleCount::ClassId());
  RegisterFunction("fCycle", FCycle::ClassId());
  RegisterFunction("fAlpha", FAlpha::ClassId());
  RegisterFunction("fRandomPastel", FRandomPastel::ClassId());
  RegisterFunction("fMousePosition", FMousePosition::ClassId());
  // Registered by address, so the member must stay in place, and a later SetLocus changes what the
  // script reads.
  RegisterDataSource("dLocus", &mLocus);
  return TLuaParticleSystem::Init(script);
}

}  // namespace KParticle
