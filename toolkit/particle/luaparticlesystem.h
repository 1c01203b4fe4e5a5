#pragma once

#include <cstdint>

#include "core/str.h"
#include "core/vec.h"
#include "particle/luaparticlesystem.h"
#include "toolkit/particle/particlefunctions.h"

namespace KParticle {

// A short effect of the game: a particle system with the game's particle operations, a locus its script
// reads as "dLocus", and a lifetime after which its KAnimManager deletes it.
class KLuaParticleSystem : public TLuaParticleSystem {
 public:
  explicit KLuaParticleSystem(uint32_t lifetime);
  // Clears the handle, if any.
  ~KLuaParticleSystem() override;

  // Registers the game's operations and "dLocus", then runs the script (a ".lua" file or the text).
  bool Init(const str& script) override;

  void SetLocus(const TVec2& locus) { mLocus.mLocus = locus; }
  const TVec2& GetLocus() const { return mLocus.mLocus; }

  // Code that refers to a system it does not own (one a KAnimManager may delete) keeps its pointer in a
  // handle, which the system sets to null when it is deleted. Null: no handle.
  void SetHandle(KLuaParticleSystem** handle) { mHandle = handle; }

  TVec3 mPosition;          // where the manager draws it
  uint32_t mLifetime;       // ms on the manager's modal clock
  uint32_t mStartTime = 0;  // set when the manager adopts it

 private:
  FLocus mLocus;
  KLuaParticleSystem** mHandle = nullptr;
};

}  // namespace KParticle
