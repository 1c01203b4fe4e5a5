#pragma once

#include <memory>

#include "core/str.h"
#include "core/vec.h"
#include "particle/particlecollection.h"

class TTexture;

// What draws a particle system's live records; it also gives the prototype record every new particle
// starts from, and takes the texture and options the script chooses.
class TParticleRenderer {
 public:
  virtual ~TParticleRenderer() = default;

  // Draws the live records at the origin with the system's alpha; records is the collection's size.
  virtual void Draw(const TVec3& origin, float alpha, const TParticleRecordList& live, int records) = 0;
  virtual void SetTexture(const std::shared_ptr<TTexture>& texture) = 0;
  virtual void SetRendererOption(const str& name, const float (&value)[4]) = 0;
  virtual const float* GetPrototypeParticle() const = 0;
  virtual int GetPrototypeParticleSize() const = 0;
};
