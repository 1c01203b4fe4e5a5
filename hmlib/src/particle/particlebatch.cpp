#include "particle/particlebatch.h"

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <utility>

#include "core/random.h"
#include "particle/particlefunction.h"
#include "particle/particlemath.h"
#include "particle/particleoperations.h"

namespace {

constexpr int kBlock = TParticleBatch::kBlock;

// The built-in operations the block runs, told apart by their exact class: a game operation derived
// from one of them has a Process of its own.
enum class EKind {
  kMachineOnly,
  kConstant,
  kLoad,
  kAssign,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kTimeScale,
  kAge,
  kExpire,
  kLess,
  kLessEqual,
  kVec,
  kRange,
  kPick,
  kFade,
  kRadius,
  kRotation,
  kIndex,
  kNewIndex,
};

EKind KindOf(const TParticleFunction& function) {
  const std::type_info& type = typeid(function);
  if (type == typeid(FPush<float>) || type == typeid(FPush<TVec2>) || type == typeid(FPush<TVec3>) ||
      type == typeid(FPush<TVec4>)) {
    return EKind::kConstant;
  }
  if (type == typeid(FGetParticleParam)) {
    // A negative base is a data source, which only the machine runs.
    const bool member = MemberBase(static_cast<const FGetParticleParam&>(function).GetMember()) >= 0;
    return member ? EKind::kLoad : EKind::kMachineOnly;
  }
  static const std::pair<const std::type_info*, EKind> kKinds[] = {
      {&typeid(FAssign), EKind::kAssign},   {&typeid(FAdd), EKind::kAdd},
      {&typeid(FSub), EKind::kSub},         {&typeid(FMul), EKind::kMul},
      {&typeid(FDiv), EKind::kDiv},         {&typeid(FTimeScale), EKind::kTimeScale},
      {&typeid(FAge), EKind::kAge},         {&typeid(FExpire), EKind::kExpire},
      {&typeid(FLt), EKind::kLess},         {&typeid(FLe), EKind::kLessEqual},
      {&typeid(FVec), EKind::kVec},         {&typeid(FRange), EKind::kRange},
      {&typeid(FPick), EKind::kPick},       {&typeid(FFade), EKind::kFade},
      {&typeid(F2dRadius), EKind::kRadius}, {&typeid(F2dRotation), EKind::kRotation},
      {&typeid(FIndex), EKind::kIndex},     {&typeid(FNewIndex), EKind::kNewIndex},
  };
  for (const auto& [kind, value] : kKinds) {
    if (type == *kind) return value;
  }
  return EKind::kMachineOnly;
}

}  // namespace

// The block being run: the records, and the stack as slots of one float of each particle.
struct TParticleBatch::TBlock {
  float* const* records;
  int count;
  uint32_t elapsed;
  bool* alive;
  float (*slots)[kBlock];
};

struct TParticleBatch::TStep {
  void (*run)(const TStep& step, TBlock& block) = nullptr;
  uint16_t out = 0;     // the slot of the first operand, where the result goes
  uint8_t width = 0;    // the first operand's width; of the values for fFade
  uint8_t count = 0;    // operands
  long offset = 0;      // the record offset a load or store addresses
  uint16_t source = 0;  // the slot a store or copy reads
  float constant[4] = {};
  std::vector<uint16_t> operands;  // the slot of every operand, for fFade and fPick
};

namespace {

using TStep = TParticleBatch::TStep;
using TBlock = TParticleBatch::TBlock;

// Every particle of the block, component by component: out[c] = f(c, particle).
template <class F>
void ForEach(const TStep& step, TBlock& block, uint8_t components, F f) {
  for (uint8_t c = 0; c < components; ++c) {
    float* out = block.slots[step.out + c];
    for (int p = 0; p < block.count; ++p) out[p] = f(c, p);
  }
}

void RunConstant(const TStep& step, TBlock& block) {
  ForEach(step, block, step.width, [&](uint8_t c, int) { return step.constant[c]; });
}

void RunLoad(const TStep& step, TBlock& block) {
  ForEach(step, block, step.width, [&](uint8_t c, int p) { return block.records[p][step.offset + c]; });
}

void RunStore(const TStep& step, TBlock& block) {
  for (uint8_t c = 0; c < step.width; ++c) {
    const float* in = block.slots[step.source + c];
    for (int p = 0; p < block.count; ++p) block.records[p][step.offset + c] = in[p];
  }
}

// "newindex": the store, then the stored value as the result.
void RunStoreAndKeep(const TStep& step, TBlock& block) {
  RunStore(step, block);
  ForEach(step, block, 1, [&](uint8_t, int p) { return block.slots[step.source][p]; });
}

// Operand b lies right after a, as on the machine's stack.
template <class Op>
void RunPairwise(const TStep& step, TBlock& block) {
  ForEach(step, block, step.width, [&](uint8_t c, int p) {
    return Op()(block.slots[step.out + c][p], block.slots[step.out + step.width + c][p]);
  });
}

template <class Op>
void RunByScalar(const TStep& step, TBlock& block) {
  const float* scalar = block.slots[step.out + step.width];
  ForEach(step, block, step.width,
          [&](uint8_t c, int p) { return Op()(block.slots[step.out + c][p], scalar[p]); });
}

template <class Compare>
void RunCompare(const TStep& step, TBlock& block) {
  ForEach(step, block, 1, [&](uint8_t, int p) {
    return Compare()(block.slots[step.out][p], block.slots[step.out + 1][p]) ? 1.0f : 0.0f;
  });
}

void RunTimeScale(const TStep& step, TBlock& block) {
  ForEach(step, block, step.width, [&](uint8_t c, int p) {
    return hmParticle::TimeScaled(block.elapsed, block.slots[step.out + c][p]);
  });
}

void RunAge(const TStep& step, TBlock& block) {
  ForEach(step, block, 1, [&](uint8_t, int) { return float(block.elapsed); });
}

void RunExpire(const TStep& step, TBlock& block) {
  ForEach(step, block, 1, [&](uint8_t, int p) {
    if (block.slots[step.out][p] == 0) return 0.0f;
    block.alive[p] = false;
    return 1.0f;
  });
}

// The operations that work a particle at a time: its operands gathered, its result scattered.
template <class Compute>
void RunPerParticle(const TStep& step, TBlock& block, uint8_t resultWidth, Compute compute) {
  for (int p = 0; p < block.count; ++p) {
    float result[TParticleMachineState::kMaxWidth];
    compute(p, result);
    for (uint8_t c = 0; c < resultWidth; ++c) block.slots[step.out + c][p] = result[c];
  }
}

void RunRange(const TStep& step, TBlock& block) {
  RunPerParticle(step, block, step.width, [&](int p, float* result) {
    for (uint8_t c = 0; c < step.width; ++c) {
      const float a = block.slots[step.out + c][p], b = block.slots[step.out + step.width + c][p];
      result[c] = a + TLuaParticleSystem::gRandom->RandFloat() * (b - a);
    }
  });
}

void RunPick(const TStep& step, TBlock& block) {
  RunPerParticle(step, block, step.width, [&](int p, float* result) {
    const unsigned count = step.count;
    const unsigned chosen =
        std::min(unsigned(double(count) * double(TLuaParticleSystem::gRandom->RandFloat())), count - 1);
    for (uint8_t c = 0; c < step.width; ++c) result[c] = block.slots[step.operands[chosen] + c][p];
  });
}

void RunFade(const TStep& step, TBlock& block) {
  RunPerParticle(step, block, step.width, [&](int p, float* result) {
    hmParticle::Fade(
        step.count, step.width, [&](unsigned i, unsigned c) { return block.slots[step.operands[i] + c][p]; },
        result);
  });
}

void RunRadius(const TStep& step, TBlock& block) {
  RunPerParticle(step, block, 2, [&](int p, float* result) {
    hmParticle::RandomRadius(*TLuaParticleSystem::gRandom, block.slots[step.out][p], result);
  });
}

void RunRotation(const TStep& step, TBlock& block) {
  RunPerParticle(step, block, 2,
                 [&](int p, float* result) { hmParticle::Rotation(block.slots[step.out][p], result); });
}

// The stack before an operation, as the machine will have it for every particle: widths and offsets,
// and for the entries that constants pushed, their values.
class TStackModel {
 public:
  TStackModel() { mMachine.mStack = &mStack.set; }

  unsigned Depth() const { return mDepth; }
  uint16_t Slot(unsigned entry) const { return uint16_t(mStack.set.mOffsets[entry]); }
  uint8_t Width(unsigned entry) const { return mStack.set.mSizes[entry]; }
  float Value(unsigned entry, unsigned component = 0) const {
    return mStack.set.mValues[mStack.set.mOffsets[entry] + component];
  }
  bool AllConstant(unsigned first, unsigned count) const {
    return std::all_of(mConstant.begin() + first, mConstant.begin() + first + count,
                       [](bool c) { return c; });
  }

  // Lets the operation run on the model as the machine runs it; false when it refuses. Afterwards its
  // result (when it pushed one) is the top entry.
  bool Apply(TParticleFunction& function, unsigned count, TParticleState& particle, bool constantResult) {
    const unsigned top = mDepth - count;
    mMachine.mTop = uint8_t(top);
    mMachine.mNext = uint8_t(mDepth);
    mMachine.mNumArgs = uint8_t(count);
    if (!function.Process(particle, mMachine)) return false;
    mDepth = mMachine.mTop;
    mConstant.resize(top);
    mConstant.resize(std::max(mDepth, top), constantResult);
    return true;
  }

 private:
  TParticleStack mStack;
  TParticleMachineState mMachine;
  unsigned mDepth = 0;
  std::vector<bool> mConstant;
};

// Whether every operand has the width of the first.
bool SameWidths(const TStackModel& model, unsigned top, unsigned count) {
  for (unsigned i = 1; i < count; ++i) {
    if (model.Width(top + i) != model.Width(top)) return false;
  }
  return true;
}

}  // namespace

TParticleBatch::TParticleBatch() = default;
TParticleBatch::~TParticleBatch() = default;

std::unique_ptr<TParticleBatch> TParticleBatch::Compile(const TLuaParticleSystem::Stream& stream,
                                                        const std::vector<uint8_t>& memberSizes) {
  std::unique_ptr<TParticleBatch> batch(new TParticleBatch);
  // A record to try the operations on: they check their operands themselves.
  std::vector<uint8_t> sizes = memberSizes;
  TParticleState particle;
  particle.mParticle.mSizes = sizes.data();
  particle.mParticle.ResetPartial(0, sizes.data(), unsigned(sizes.size()));
  std::vector<float> record(particle.mParticle.End(), 0.0f);
  particle.mParticle.mValues = record.data();

  TStackModel model;
  // For each stack entry, the step of the constant that pushed it, or -1.
  std::vector<int> producers;
  // The compiler reads an address operand's value itself: nothing needs it pushed at run time.
  const auto readAtCompileTime = [&](unsigned entry) {
    if (producers[entry] >= 0) batch->mSteps[size_t(producers[entry])].run = nullptr;
  };
  for (const TLuaParticleSystem::PInstruction& instruction : stream) {
    const unsigned count = instruction.mNumArgs;
    // Too few entries: the machine ends every particle's stream here.
    if (count > model.Depth()) break;
    const EKind kind = KindOf(*instruction.mFunction);
    if (kind == EKind::kMachineOnly) return nullptr;
    const unsigned top = model.Depth() - count;
    TStep step;
    step.out = model.Slot(top);
    step.width = count > 0 ? model.Width(top) : 0;
    step.count = uint8_t(count);
    // Record addresses come from operand values, which must be the same for every particle.
    switch (kind) {
      case EKind::kAssign:
        if (count != 3 || !model.AllConstant(top + 1, 1)) return nullptr;
        step.offset = hmParticle::RecordOffset(model.Value(top + 1));
        step.source = step.out;
        readAtCompileTime(top + 1);
        readAtCompileTime(top + 2);  // the width, which the operation does not read
        break;
      case EKind::kIndex:
        if (count != 2 || !model.AllConstant(top, 2)) return nullptr;
        step.offset = hmParticle::ComponentOffset(model.Value(top), model.Value(top + 1));
        step.width = 1;
        readAtCompileTime(top);
        readAtCompileTime(top + 1);
        break;
      case EKind::kNewIndex:
        if (count != 3 || !model.AllConstant(top, 2)) return nullptr;
        step.offset =
            hmParticle::MemberComponentOffset(particle.mParticle, model.Value(top), model.Value(top + 1));
        step.source = model.Slot(top + 2);
        step.width = 1;
        readAtCompileTime(top);
        readAtCompileTime(top + 1);
        break;
      case EKind::kAdd:
      case EKind::kSub:
      case EKind::kPick:
      case EKind::kVec:
        // Operands of other widths read floats past them, which differ from particle to particle.
        if (!SameWidths(model, top, count) || (kind == EKind::kVec && step.width == 0)) return nullptr;
        break;
      default:
        break;
    }
    for (unsigned i = 0; i < count; ++i) step.operands.push_back(model.Slot(top + i));
    // Refused as every particle's machine would refuse it: the stream ends here.
    if (!model.Apply(*instruction.mFunction, count, particle, kind == EKind::kConstant)) break;
    if (model.Depth() > top + 1) return nullptr;
    if (model.Depth() > 0 && model.Slot(model.Depth() - 1) + model.Width(model.Depth() - 1) > kMaxSlots) {
      return nullptr;
    }
    if (model.Depth() >= 255) return nullptr;  // the machine's stack wraps around here
    producers.resize(top);
    producers.resize(model.Depth(), kind == EKind::kConstant ? int(batch->mSteps.size()) : -1);
    switch (kind) {
      case EKind::kConstant:
        step.run = RunConstant;
        step.width = model.Width(top);
        for (uint8_t c = 0; c < step.width; ++c) step.constant[c] = model.Value(top, c);
        break;
      case EKind::kLoad:
        step.run = RunLoad;
        step.offset = MemberBase(static_cast<const FGetParticleParam&>(*instruction.mFunction).GetMember());
        step.width = model.Width(top);
        break;
      case EKind::kIndex:
        step.run = RunLoad;
        break;
      case EKind::kAssign:
        step.run = RunStore;
        break;
      case EKind::kNewIndex:
        step.run = RunStoreAndKeep;
        break;
      case EKind::kAdd:
        step.run = RunPairwise<std::plus<float>>;
        break;
      case EKind::kSub:
        step.run = RunPairwise<std::minus<float>>;
        break;
      case EKind::kMul:
        step.run = RunByScalar<std::multiplies<float>>;
        break;
      case EKind::kDiv:
        step.run = RunByScalar<std::divides<float>>;
        break;
      case EKind::kTimeScale:
        step.run = RunTimeScale;
        break;
      case EKind::kAge:
        step.run = RunAge;
        break;
      case EKind::kExpire:
        step.run = RunExpire;
        break;
      case EKind::kLess:
        step.run = RunCompare<std::less<float>>;
        break;
      case EKind::kLessEqual:
        step.run = RunCompare<std::less_equal<float>>;
        break;
      case EKind::kRange:
        step.run = RunRange;
        break;
      case EKind::kPick:
        step.run = RunPick;
        break;
      case EKind::kFade:
        step.run = RunFade;
        step.width = model.Width(top);
        break;
      case EKind::kRadius:
        step.run = RunRadius;
        break;
      case EKind::kRotation:
        step.run = RunRotation;
        break;
      case EKind::kVec:  // the vector of its operands is where they lie
      case EKind::kMachineOnly:
        continue;
    }
    batch->mSteps.push_back(std::move(step));
  }
  auto& steps = batch->mSteps;
  steps.erase(std::remove_if(steps.begin(), steps.end(), [](const TStep& step) { return !step.run; }),
              steps.end());
  return batch;
}

void TParticleBatch::Run(float* const* records, int count, uint32_t elapsed, bool* alive) const {
  float slots[kMaxSlots][kBlock];
  TBlock block{records, count, elapsed, alive, slots};
  for (const TStep& step : mSteps) step.run(step, block);
}
