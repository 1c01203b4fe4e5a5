#include "particle/particlekernels.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>

#include "core/random.h"
#include "particle/particlefunction.h"
#include "particle/particlemath.h"

namespace hmParticleBlock {

namespace {

// The float for particle p: a column's, or the uniform whatever the particle.
float Value(const TBlock& block, TRef ref, int p) {
  return ref.uniform ? block.uniforms[ref.index] : block.columns[ref.index].values[p];
}

void SetAlive(TBlock& block, int p, bool alive) {
  block.alive[p] = alive;
  if (!alive) block.anyEnded = true;
}

void Stop(TBlock& block, int p) {
  block.stopped[p] = true;
  block.anyStopped = true;
}

TRandom& Random() {
  return *TLuaParticleSystem::gRandom;
}

struct TAdd {
  static float Apply(float a, float b) { return a + b; }
};
struct TSub {
  static float Apply(float a, float b) { return a - b; }
};
struct TMul {
  static float Apply(float a, float b) { return a * b; }
};
struct TDiv {
  static float Apply(float a, float b) { return a / b; }
};
struct TLess {
  static float Apply(float a, float b) { return a < b ? 1.0f : 0.0f; }
};
struct TLessEqual {
  static float Apply(float a, float b) { return a <= b ? 1.0f : 0.0f; }
};
struct TTimeScale {
  static float Apply(float value, float elapsed) { return hmParticle::TimeScaled(elapsed, value); }
};

// Kernels whose column loops run over the block are built twice: for any processor, and with AVX2 for
// the processors that have it, where the loops take eight particles at a time in place of four. The
// body, inlined into each build, is compiled for that build's processor. Not FMA: a fused multiply-add
// rounds once where the stack machine rounds twice. (The gathers and scatters gain nothing from AVX2.)
using Body = void (*)(const TStep& step, TBlock& block);

template <Body kBody>
void ForAnyProcessor(const TStep& step, TBlock& block) {
  kBody(step, block);
}

#if defined(__x86_64__) || defined(__i386__)
#define HM_PARTICLE_AVX2 1
template <Body kBody>
[[gnu::target("avx2")]] void ForAvx2(const TStep& step, TBlock& block) {
  kBody(step, block);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

template <Body kBody>
Kernel Built() {
#if HM_PARTICLE_AVX2
  if (HasAvx2()) return ForAvx2<kBody>;
#endif
  return ForAnyProcessor<kBody>;
}

// Column loops run over the whole block, whatever its count: a fixed count lets the compiler work on
// several particles at once, and the columns past the count hold values of earlier blocks, which no
// step writes anywhere. Distinct columns never overlap, which the compiler is told through the
// parameters.
template <class Op>
[[gnu::always_inline]] inline void ColumnColumn(float* __restrict out, const float* __restrict x,
                                                const float* __restrict y) {
  for (int p = 0; p < kBlock; ++p) out[p] = Op::Apply(x[p], y[p]);
}
template <class Op>
[[gnu::always_inline]] inline void ColumnUniform(float* __restrict out, const float* __restrict x, float y) {
  for (int p = 0; p < kBlock; ++p) out[p] = Op::Apply(x[p], y);
}
template <class Op>
[[gnu::always_inline]] inline void UniformColumn(float* __restrict out, float x, const float* __restrict y) {
  for (int p = 0; p < kBlock; ++p) out[p] = Op::Apply(x, y[p]);
}

template <class Op, bool kAUniform, bool kBUniform>
[[gnu::always_inline]] inline void RunBinary(const TStep& step, TBlock& block) {
  const TRef a = step.operands[0], b = step.operands[1];
  if constexpr (kAUniform && kBUniform) {
    block.uniforms[step.out[0]] = Op::Apply(block.uniforms[a.index], block.uniforms[b.index]);
  } else if constexpr (kAUniform) {
    UniformColumn<Op>(block.Column(step.out[0]), block.uniforms[a.index], block.Column(b.index));
  } else if constexpr (kBUniform) {
    ColumnUniform<Op>(block.Column(step.out[0]), block.Column(a.index), block.uniforms[b.index]);
  } else {
    ColumnColumn<Op>(block.Column(step.out[0]), block.Column(a.index), block.Column(b.index));
  }
}

template <class Op>
Kernel BinaryOf(bool aUniform, bool bUniform) {
  if (aUniform) return bUniform ? Built<RunBinary<Op, true, true>>() : Built<RunBinary<Op, true, false>>();
  return bUniform ? Built<RunBinary<Op, false, true>>() : Built<RunBinary<Op, false, false>>();
}

// The results of an operation on one particle at a time.
template <class Compute>
void PerParticle(const TStep& step, TBlock& block, Compute compute) {
  for (int p = 0; p < block.count; ++p) {
    float result[TParticleMachineState::kMaxWidth];
    compute(p, result);
    for (size_t c = 0; c < step.out.size(); ++c) block.columns[step.out[c]].values[p] = result[c];
  }
}

// Where operand i of fFade starts among its floats: the time, then values of width n and scalar
// durations in turn.
size_t FadeOperandStart(unsigned i, size_t n) {
  return i == 0 ? 0 : 1 + (i - 1) / 2 * (n + 1) + (i - 1) % 2 * n;
}

// The particle gave something other than it announced: its stack as the machine would hold it (the
// values below the operands, then what the call left) goes on to the end of the stream on the machine.
void FinishOnMachine(const TStep& step, TBlock& block, int p) {
  TMachine& m = *block.machine;
  TParticleMachineState finish;
  finish.mSystem = m.machine.mSystem;
  finish.mStack = &m.finish.set;
  size_t first = 0;
  for (uint8_t width : step.belowWidths) {
    float values[TParticleMachineState::kMaxWidth];
    for (uint8_t c = 0; c < width; ++c) values[c] = Value(block, step.below[first + c], p);
    finish.Push(values, width);
    first += width;
  }
  const TParamSet& call = m.call.set;
  for (uint8_t entry = 0; entry < m.machine.mTop; ++entry)
    finish.Push(call.mValues + call.mOffsets[entry], call.mSizes[entry]);
  finish.mNext = finish.mTop;
  TLuaParticleSystem::ContinueStream(*m.stream, step.instruction + 1, m.particle, finish);
  SetAlive(block, p, m.particle.mAlive);
}

}  // namespace

Kernel Binary(EBinary operation, bool aUniform, bool bUniform) {
  switch (operation) {
    case EBinary::kAdd:
      return BinaryOf<TAdd>(aUniform, bUniform);
    case EBinary::kSub:
      return BinaryOf<TSub>(aUniform, bUniform);
    case EBinary::kMul:
      return BinaryOf<TMul>(aUniform, bUniform);
    case EBinary::kDiv:
      return BinaryOf<TDiv>(aUniform, bUniform);
    case EBinary::kLess:
      return BinaryOf<TLess>(aUniform, bUniform);
    case EBinary::kLessEqual:
      return BinaryOf<TLessEqual>(aUniform, bUniform);
    case EBinary::kTimeScale:
      return BinaryOf<TTimeScale>(aUniform, bUniform);
  }
  return nullptr;
}

void Broadcast(const TStep& step, TBlock& block) {
  std::fill_n(block.Column(step.out[0]), kBlock, block.uniforms[step.operands[0].index]);
}

namespace {

// The records of a block, where the gathers and scatters find them: through their pointers, or at a
// stride from the first without reading the pointers.
struct TRecordPointers {
  float* const* records;
  float* operator[](int p) const { return records[p]; }
};
struct TRecordStride {
  float* first;
  long stride;
  float* operator[](int p) const { return first + p * stride; }
};

// Record floats in runs of one or two at an offset (widths), each float a column (out for a gather,
// operands for a scatter): four particles at a time, turned from rows to columns and back. The vector
// stores may alias anything: what the loops read of the block is read before them.
template <class Records>
void GatherRuns(const TStep& step, TBlock& block, Records records) {
  const int count = block.count;
  size_t column = 0;
  for (size_t run = 0; run < step.offsets.size(); ++run) {
    const long offset = step.offsets[run];
    float* x = block.Column(step.out[column++]);
    float* y = step.widths[run] == 2 ? block.Column(step.out[column++]) : nullptr;
    int p = 0;
#if defined(__SSE__)
    for (; y && p + 4 <= count; p += 4) {
      // x0 y0 x1 y1 and x2 y2 x3 y3.
      const __m128 a =
          _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(records[p] + offset)),
                       reinterpret_cast<const __m64*>(records[p + 1] + offset));
      const __m128 b = _mm_loadh_pi(
          _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(records[p + 2] + offset)),
          reinterpret_cast<const __m64*>(records[p + 3] + offset));
      _mm_store_ps(x + p, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      _mm_store_ps(y + p, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; !y && p + 4 <= count; p += 4) {
      const __m128 a =
          _mm_unpacklo_ps(_mm_load_ss(records[p] + offset), _mm_load_ss(records[p + 1] + offset));
      const __m128 b =
          _mm_unpacklo_ps(_mm_load_ss(records[p + 2] + offset), _mm_load_ss(records[p + 3] + offset));
      _mm_store_ps(x + p, _mm_movelh_ps(a, b));
    }
#endif
    for (; p < count; ++p) {
      x[p] = records[p][offset];
      if (y) y[p] = records[p][offset + 1];
    }
  }
}

template <class Records>
void ScatterRuns(const TStep& step, TBlock& block, Records records) {
  const int count = block.count;
  const bool* stopped = block.stopped;
  const bool anyStopped = block.anyStopped;
  size_t column = 0;
  for (size_t run = 0; run < step.offsets.size(); ++run) {
    const long offset = step.offsets[run];
    const float* x = block.Column(step.operands[column++].index);
    const float* y = step.widths[run] == 2 ? block.Column(step.operands[column++].index) : nullptr;
    int p = 0;
#if defined(__SSE__)
    for (; !anyStopped && p + 4 <= count; p += 4) {
      const __m128 xs = _mm_load_ps(x + p);
      if (y) {
        const __m128 ys = _mm_load_ps(y + p);
        const __m128 low = _mm_unpacklo_ps(xs, ys), high = _mm_unpackhi_ps(xs, ys);
        _mm_storel_pi(reinterpret_cast<__m64*>(records[p] + offset), low);
        _mm_storeh_pi(reinterpret_cast<__m64*>(records[p + 1] + offset), low);
        _mm_storel_pi(reinterpret_cast<__m64*>(records[p + 2] + offset), high);
        _mm_storeh_pi(reinterpret_cast<__m64*>(records[p + 3] + offset), high);
      } else {
        _mm_store_ss(records[p] + offset, xs);
        _mm_store_ss(records[p + 1] + offset, _mm_shuffle_ps(xs, xs, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_store_ss(records[p + 2] + offset, _mm_movehl_ps(xs, xs));
        _mm_store_ss(records[p + 3] + offset, _mm_shuffle_ps(xs, xs, _MM_SHUFFLE(3, 3, 3, 3)));
      }
    }
#endif
    for (; p < count; ++p) {
      if (stopped[p]) continue;
      records[p][offset] = x[p];
      if (y) records[p][offset + 1] = y[p];
    }
  }
}

}  // namespace

void Gather(const TStep& step, TBlock& block) {
  if (block.stride) {
    GatherRuns(step, block, TRecordStride{block.records[0], block.stride});
  } else {
    GatherRuns(step, block, TRecordPointers{block.records});
  }
}

void Scatter(const TStep& step, TBlock& block) {
  if (block.stride) {
    ScatterRuns(step, block, TRecordStride{block.records[0], block.stride});
  } else {
    ScatterRuns(step, block, TRecordPointers{block.records});
  }
}

void Expire(const TStep& step, TBlock& block) {
  float* out = block.Column(step.out[0]);
  for (int p = 0; p < block.count; ++p) {
    const bool expire = Value(block, step.operands[0], p) != 0;
    if (expire && !block.stopped[p]) {
      block.alive[p] = false;
      block.anyEnded = true;
    }
    out[p] = expire ? 1.0f : 0.0f;
  }
}

void Range(const TStep& step, TBlock& block) {
  const size_t n = step.out.size();
  PerParticle(step, block, [&](int p, float* result) {
    for (size_t c = 0; c < n; ++c) {
      const float a = Value(block, step.operands[c], p), b = Value(block, step.operands[n + c], p);
      result[c] = a + Random().RandFloat() * (b - a);
    }
  });
}

void Pick(const TStep& step, TBlock& block) {
  const unsigned count = unsigned(step.widths.size());
  const size_t n = step.out.size();
  PerParticle(step, block, [&](int p, float* result) {
    const unsigned chosen = std::min(unsigned(double(count) * double(Random().RandFloat())), count - 1);
    for (size_t c = 0; c < n; ++c) result[c] = Value(block, step.operands[chosen * n + c], p);
  });
}

void Fade(const TStep& step, TBlock& block) {
  const unsigned count = unsigned(step.widths.size());
  const size_t n = step.out.size();
  PerParticle(step, block, [&](int p, float* result) {
    hmParticle::Fade(
        count, uint8_t(n),
        [&](unsigned i, unsigned c) { return Value(block, step.operands[FadeOperandStart(i, n) + c], p); },
        result);
  });
}

void Radius(const TStep& step, TBlock& block) {
  PerParticle(step, block, [&](int p, float* result) {
    hmParticle::RandomRadius(Random(), Value(block, step.operands[0], p), result);
  });
}

void Rotation(const TStep& step, TBlock& block) {
  PerParticle(step, block,
              [&](int p, float* result) { hmParticle::Rotation(Value(block, step.operands[0], p), result); });
}

void CallFunction(const TStep& step, TBlock& block) {
  TMachine& m = *block.machine;
  TParticleMachineState& machine = m.machine;
  const uint8_t operands = uint8_t(step.widths.size());
  for (int p = block.count - 1; p >= 0; --p) {
    if (block.stopped[p]) continue;
    machine.mStack = &m.call.set;
    machine.mTop = 0;
    size_t first = 0;
    for (uint8_t width : step.widths) {
      float values[TParticleMachineState::kMaxWidth];
      for (uint8_t c = 0; c < width; ++c) values[c] = Value(block, step.operands[first + c], p);
      machine.Push(values, width);
      first += width;
    }
    machine.mTop = 0;
    machine.mNext = machine.mNumArgs = operands;
    m.particle.mParticle.mValues = block.records[p];
    m.particle.mAlive = block.alive[p];
    const bool done = step.function->Process(m.particle, machine);
    SetAlive(block, p, m.particle.mAlive);
    if (!done) {
      Stop(block, p);
      continue;
    }
    const bool asAnnounced =
        step.pushes ? machine.mTop == 1 && m.call.set.mSizes[0] == step.announced : machine.mTop == 0;
    if (!asAnnounced) {
      FinishOnMachine(step, block, p);
      Stop(block, p);
      continue;
    }
    for (size_t c = 0; c < step.out.size(); ++c) block.columns[step.out[c]].values[p] = m.call.values[c];
  }
}

}  // namespace hmParticleBlock
