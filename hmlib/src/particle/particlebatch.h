#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particle/luaparticlesystem.h"
#include "particle/particlekernels.h"

// A particle stream run one step at a time over a block of particles, in place of running the whole
// stream on one particle after another. In a stream the block can run, the widths of the values on the
// stack and the record floats the stream reads and writes are the same for every particle: each value
// becomes columns (one float of every particle) or uniforms (one float all particles share, such as a
// constant or the update's time), record floats are read into columns once and written once, and every
// step is a loop over the particles. The game's operations and data sources are called particle by
// particle, newest first, in their place in the stream. Each particle gets what the stack machine gives
// it; only the order in which the random operations draw for the particles differs.
class TParticleBatch {
 public:
  static constexpr int kBlock = hmParticleBlock::kBlock;

  // Null when the stream needs the stack machine: record addresses that show only as it runs, operands
  // that read past the values on the stack, an operation or data source that several instructions call,
  // or more values than a block keeps. A stream the machine would end for every particle at some
  // operation ends there.
  static std::unique_ptr<TParticleBatch> Compile(const TLuaParticleSystem& system,
                                                 const TLuaParticleSystem::Stream& stream,
                                                 const std::vector<uint8_t>& memberSizes);

  ~TParticleBatch();
  TParticleBatch(const TParticleBatch&) = delete;
  TParticleBatch& operator=(const TParticleBatch&) = delete;

  // Works out what the particles of an update of that many milliseconds share, before its blocks run.
  void Start(uint32_t elapsed, TLuaParticleSystem& system);
  // Runs the stream on count (at most kBlock) records, oldest first, which lie stride floats apart
  // when stride is not 0. alive[i] becomes false for a particle it ends; true when it ended any.
  bool Run(float* const* records, int count, long stride, bool* alive);

 private:
  friend class TParticleBatchCompiler;

  TParticleBatch(const TLuaParticleSystem::Stream& stream, const std::vector<uint8_t>& memberSizes);

  std::vector<hmParticleBlock::TStep> mUniformSteps;  // run once an update
  std::vector<hmParticleBlock::TStep> mSteps;         // run on every block
  // The elapsed milliseconds first, then constants and what the uniform steps work out.
  std::vector<float> mUniforms;
  std::vector<hmParticleBlock::TColumn> mColumns;
  std::vector<uint8_t> mMemberSizes;
  hmParticleBlock::TMachine mMachine;
};
