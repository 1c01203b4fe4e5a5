#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "particle/luaparticlesystem.h"
#include "particle/particlemachine.h"

class TParticleFunction;

// The steps of a particle stream run in blocks (TParticleBatch), each a loop over the particles of the
// block, and the block they work on.
namespace hmParticleBlock {

constexpr int kBlock = 256;

// One float of a value: a column (that float of every particle of the block) or a uniform (one float
// that every particle shares).
struct TRef {
  uint16_t index = 0;
  bool uniform = true;
};

struct alignas(64) TColumn {
  float values[kBlock];
};

struct TStep;
struct TBlock;
using Kernel = void (*)(const TStep& step, TBlock& block);

struct TStep {
  Kernel run = nullptr;
  // The operand floats, operand after operand; their operands' widths where the step needs them.
  std::vector<TRef> operands;
  std::vector<uint8_t> widths;
  // The result's columns (a uniform for a step on uniforms only).
  std::vector<uint16_t> out;
  // The runs of one or two record floats a gather reads into out, or a scatter writes from operands: their
  // offsets (and their widths in widths).
  std::vector<long> offsets;
  // A game operation or data source: called with the operands on a stack of their own; what it
  // announced it gives; its place in the stream, and the stack below its operands, for a particle it
  // gives something else, which the machine then finishes.
  TParticleFunction* function = nullptr;
  uint8_t announced = 0;
  bool pushes = false;  // it leaves an entry (of the announced width) on the stack
  size_t instruction = 0;
  std::vector<TRef> below;
  std::vector<uint8_t> belowWidths;
};

// What the game's operations run with, particle by particle: a stack for the call, and one for a
// particle the machine finishes.
struct TMachine {
  const TLuaParticleSystem::Stream* stream = nullptr;
  TParticleState particle;
  TParticleMachineState machine;
  TParticleStack call;
  TParticleStack finish;
};

struct TBlock {
  // The records, oldest first: the stream reaches the particles newest first (the live list's order),
  // where the order shows.
  float* const* records;
  int count;
  // The floats from one record to the next when they all lie that far apart, else 0.
  long stride;
  bool* alive;
  TColumn* columns;
  float* uniforms;
  TMachine* machine;
  // The stream has ended for the particle: an operation refused it, or the machine finished it.
  bool stopped[kBlock];
  bool anyStopped;
  bool anyEnded;  // some particle's alive became false

  float* Column(uint16_t index) const { return columns[index].values; }
};

// The arithmetic operations of two floats.
enum class EBinary { kAdd, kSub, kMul, kDiv, kLess, kLessEqual, kTimeScale };

// out[0] = a op b for operands a and b (the time scale takes the elapsed milliseconds as b). Both uniform:
// a uniform result.
Kernel Binary(EBinary operation, bool aUniform, bool bUniform);
// The uniform operand into every float of the column out[0].
void Broadcast(const TStep& step, TBlock& block);

// Runs of record floats into the columns of out; operands into runs of record floats.
void Gather(const TStep& step, TBlock& block);
void Scatter(const TStep& step, TBlock& block);
// fExpire: the operand not 0 ends the particle.
void Expire(const TStep& step, TBlock& block);
// fRange over operands a then b of the result's width; fPick of operands of one width; fFade (the
// operand widths in widths); f2dRadius; f2dRotation.
void Range(const TStep& step, TBlock& block);
void Pick(const TStep& step, TBlock& block);
void Fade(const TStep& step, TBlock& block);
void Radius(const TStep& step, TBlock& block);
void Rotation(const TStep& step, TBlock& block);
// A game operation or data source, particle by particle.
void CallFunction(const TStep& step, TBlock& block);

}  // namespace hmParticleBlock
