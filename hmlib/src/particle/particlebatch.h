#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particle/luaparticlesystem.h"

// A stream of built-in operations run one operation at a time over a block of particles, in place of
// running the whole stream on one particle after another. The operand widths of such a stream, and so
// where every value lies on the stack, are the same for every particle, and so are the record offsets it
// reads and writes: the block keeps the stack as slots of one float of each particle, and every step is
// a loop over the particles. Each particle gets what the stack machine gives it; only the order in
// which the random operations draw for the particles differs.
class TParticleBatch {
 public:
  static constexpr int kBlock = 64;
  static constexpr unsigned kMaxSlots = 64;

  // Null when the stream needs the stack machine: a data source or an operation other than the
  // built-in ones, operands whose widths or (for record addresses) values show only as it runs, or a
  // stack deeper than the block keeps. A stream the machine would end for every particle at some
  // operation ends there.
  static std::unique_ptr<TParticleBatch> Compile(const TLuaParticleSystem::Stream& stream,
                                                 const std::vector<uint8_t>& memberSizes);

  ~TParticleBatch();
  TParticleBatch(const TParticleBatch&) = delete;
  TParticleBatch& operator=(const TParticleBatch&) = delete;

  // Runs the stream on count (at most kBlock) records; alive[i] becomes false for a particle it ends.
  void Run(float* const* records, int count, uint32_t elapsed, bool* alive) const;

  struct TStep;
  struct TBlock;

 private:
  TParticleBatch();

  std::vector<TStep> mSteps;
};
