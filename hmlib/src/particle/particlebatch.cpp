#include "particle/particlebatch.h"

#include <algorithm>
#include <set>
#include <typeinfo>
#include <utility>

#include "core/random.h"
#include "particle/particlefunction.h"
#include "particle/particlemath.h"
#include "particle/particleoperations.h"

using hmParticleBlock::EBinary;
using hmParticleBlock::TRef;
using hmParticleBlock::TStep;

namespace {

// The most columns and uniforms a stream may need in blocks.
constexpr size_t kMaxColumns = 256;
constexpr size_t kMaxUniforms = 4096;
// The uniform holding the update's milliseconds.
constexpr TRef kElapsed{0, true};

// The built-in operations the block runs, told apart by their exact class: a game operation derived
// from one of them has a Process of its own. Everything else is called as it is, particle by particle.
enum class EKind {
  kCall,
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

// A read of a member handle with a negative base: a data source.
bool IsDataSourceRead(const TParticleFunction& function) {
  return typeid(function) == typeid(FGetParticleParam) &&
         MemberBase(static_cast<const FGetParticleParam&>(function).GetMember()) < 0;
}

EKind KindOf(const TParticleFunction& function) {
  const std::type_info& type = typeid(function);
  if (type == typeid(FPush<float>) || type == typeid(FPush<TVec2>) || type == typeid(FPush<TVec3>) ||
      type == typeid(FPush<TVec4>)) {
    return EKind::kConstant;
  }
  if (type == typeid(FGetParticleParam)) return IsDataSourceRead(function) ? EKind::kCall : EKind::kLoad;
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
  return EKind::kCall;
}

// The stack before an operation, as the machine will have it for every particle: widths and offsets,
// and for the entries that constants pushed, their values.
class TStackModel {
 public:
  TStackModel() { mMachine.mStack = &mStack.set; }

  unsigned Depth() const { return mDepth; }
  uint8_t Width(unsigned entry) const { return mStack.set.mSizes[entry]; }
  float Value(unsigned entry, unsigned component = 0) const {
    return mStack.set.mValues[mStack.set.mOffsets[entry] + component];
  }
  bool AllConstant(unsigned first, unsigned count) const {
    return std::all_of(mConstant.begin() + first, mConstant.begin() + first + count,
                       [](bool c) { return c; });
  }

  // Lets a built-in operation run on the model as the machine runs it; false when it refuses.
  // Afterwards its result (when it pushed one) is the top entry.
  bool Apply(TParticleFunction& function, unsigned count, TParticleState& particle, bool constantResult) {
    Enter(count);
    if (!function.Process(particle, mMachine)) return false;
    Leave(count, constantResult);
    return true;
  }
  // The operands give way to an entry of that width, or to nothing, whose value shows only as it runs.
  void Put(unsigned count, bool entry, uint8_t width) {
    Enter(count);
    if (entry) {
      const float zeros[TParticleMachineState::kMaxWidth] = {};
      mMachine.Push(zeros, width);
    }
    Leave(count, false);
  }

 private:
  void Enter(unsigned count) {
    mMachine.mTop = uint8_t(mDepth - count);
    mMachine.mNext = uint8_t(mDepth);
    mMachine.mNumArgs = uint8_t(count);
  }
  void Leave(unsigned count, bool constantResult) {
    const unsigned top = mDepth - count;
    mDepth = mMachine.mTop;
    mConstant.resize(top);
    mConstant.resize(std::max(mDepth, top), constantResult);
  }

  TParticleStack mStack;
  TParticleMachineState mMachine;
  unsigned mDepth = 0;
  std::vector<bool> mConstant;
};

// A value on the stack: its floats.
struct TValue {
  uint8_t width = 0;
  TRef floats[TParticleMachineState::kMaxWidth];
};

// The columns of a block: taken for results, and given back once no value or record float refers to
// them.
class TColumnPool {
 public:
  TRef Take() {
    uint16_t index;
    if (mFree.empty()) {
      index = uint16_t(mHolders.size());
      mHolders.push_back(0);
    } else {
      index = mFree.back();
      mFree.pop_back();
    }
    return TRef{index, false};
  }
  void Hold(TRef ref) {
    if (!ref.uniform) ++mHolders[ref.index];
  }
  void Release(TRef ref) {
    if (!ref.uniform && --mHolders[ref.index] == 0) mFree.push_back(ref.index);
  }
  size_t Count() const { return mHolders.size(); }

 private:
  std::vector<int> mHolders;
  std::vector<uint16_t> mFree;
};

}  // namespace

// Turns a stream into steps, instruction by instruction, following the stack as the machine would have
// it. The stream runs in stretches between the calls of game operations, which may read and write the
// records: a stretch reads the record floats it needs at its start and writes those it changed at its
// end, and in between a write only changes which column or uniform holds the float. What each stretch
// reads comes from a first pass over the stream.
class TParticleBatchCompiler {
 public:
  // How a stretch first uses each record float.
  enum EAccess : uint8_t { kUnused, kReadFirst, kWrittenFirst };
  using Accesses = std::vector<std::vector<uint8_t>>;

  // plan: the accesses the first pass learned; null in the first pass.
  TParticleBatchCompiler(TParticleBatch& batch, const TLuaParticleSystem& system, const Accesses* plan)
      : mBatch(batch), mSystem(system), mPlan(plan) {
    std::vector<uint8_t>& sizes = mBatch.mMemberSizes;
    mParticle.mParticle.mSizes = sizes.data();
    mParticle.mParticle.ResetPartial(0, sizes.data(), unsigned(sizes.size()));
    mRecord.assign(mParticle.mParticle.End(), 0.0f);
    mParticle.mParticle.mValues = mRecord.data();
    mFields.resize(mRecord.size());
    mBatch.mUniforms.push_back(0);  // kElapsed
    BeginStretch();
  }

  // False when the stream needs the machine.
  bool Compile(const TLuaParticleSystem::Stream& stream) {
    for (size_t i = 0; i < stream.size() && !mEnded; ++i) {
      if (!Add(stream[i], i)) return false;
    }
    EndStretch();
    mBatch.mColumns.resize(mColumns.Count());
    return mPlanHeld;
  }

  Accesses TakeAccesses() { return std::move(mAccesses); }

 private:
  bool Add(const TLuaParticleSystem::PInstruction& instruction, size_t index) {
    const unsigned count = instruction.mNumArgs;
    // Too few entries: the machine ends every particle's stream here.
    if (count > mValues.size()) return End();
    const unsigned top = unsigned(mValues.size()) - count;
    std::vector<TRef> operands;
    std::vector<uint8_t> widths;
    for (unsigned i = top; i < mValues.size(); ++i) {
      widths.push_back(mValues[i].width);
      operands.insert(operands.end(), mValues[i].floats, mValues[i].floats + mValues[i].width);
    }
    const EKind kind = KindOf(*instruction.mFunction);
    TValue result;
    bool pushes = true;
    if (kind == EKind::kCall) {
      if (!AddCall(instruction, index, top, operands, widths, result, pushes)) return false;
    } else {
      // Record addresses come from operand values, which must be the same for every particle.
      if ((kind == EKind::kAssign && count == 3 && !mModel.AllConstant(top + 1, 1)) ||
          (kind == EKind::kIndex && count == 2 && !mModel.AllConstant(top, 2)) ||
          (kind == EKind::kNewIndex && count == 3 && !mModel.AllConstant(top, 2))) {
        return false;
      }
      const long address = Address(kind, *instruction.mFunction, top, count);
      // Refused as every particle's machine would refuse it: the stream ends here.
      if (!mModel.Apply(*instruction.mFunction, count, mParticle, kind == EKind::kConstant)) return End();
      if (mModel.Depth() > top + 1) return false;
      pushes = mModel.Depth() == top + 1;
      result.width = pushes ? mModel.Width(top) : 0;
      if (!AddBuiltIn(kind, top, address, operands, widths, result)) return false;
    }
    // The result may be made of operand floats: it holds them before the operands let go.
    if (pushes) Hold(result);
    for (unsigned i = top; i < mValues.size(); ++i) Release(mValues[i]);
    mValues.resize(top);
    if (pushes) mValues.push_back(result);
    // The machine's stack wraps around here.
    return mValues.size() < 255 && mColumns.Count() <= kMaxColumns && mBatch.mUniforms.size() <= kMaxUniforms;
  }

  bool End() {
    mEnded = true;
    return true;
  }

  // The record offset a member read, "index", "assign" or "newindex" addresses, from the operands'
  // values before the operation replaces them (the operation itself checks that it lies in the record).
  long Address(EKind kind, const TParticleFunction& function, unsigned top, unsigned count) const {
    switch (kind) {
      case EKind::kLoad:
        return MemberBase(static_cast<const FGetParticleParam&>(function).GetMember());
      case EKind::kIndex:
        return count == 2 ? hmParticle::ComponentOffset(mModel.Value(top), mModel.Value(top + 1)) : -1;
      case EKind::kAssign:
        return count == 3 ? hmParticle::RecordOffset(mModel.Value(top + 1)) : -1;
      case EKind::kNewIndex:
        return count == 3 ? hmParticle::MemberComponentOffset(mParticle.mParticle, mModel.Value(top),
                                                              mModel.Value(top + 1))
                          : -1;
      default:
        return -1;
    }
  }

  bool AddBuiltIn(EKind kind, unsigned top, long address, const std::vector<TRef>& operands,
                  const std::vector<uint8_t>& widths, TValue& result) {
    const uint8_t n = widths.empty() ? 0 : widths[0];
    const auto each = [&](auto make) {
      for (uint8_t c = 0; c < result.width; ++c) result.floats[c] = make(c);
    };
    switch (kind) {
      case EKind::kConstant:
        each([&](uint8_t c) { return NewUniform(mModel.Value(top, c)); });
        return true;
      case EKind::kLoad:
      case EKind::kIndex:
        Load(address, result);
        return true;
      case EKind::kAssign:
        Store(address, operands.data(), n);
        return true;
      case EKind::kNewIndex:
        Store(address, &operands[2], 1);
        result.floats[0] = operands[2];
        return true;
      case EKind::kAdd:
      case EKind::kSub:
        // b's floats are those after a's n, which must lie on the stack.
        if (operands.size() < 2u * n) return false;
        each([&](uint8_t c) {
          return Binary(kind == EKind::kAdd ? EBinary::kAdd : EBinary::kSub, operands[c], operands[n + c]);
        });
        return true;
      case EKind::kMul:
      case EKind::kDiv:
        each([&](uint8_t c) {
          return Binary(kind == EKind::kMul ? EBinary::kMul : EBinary::kDiv, operands[c], operands[n]);
        });
        return true;
      case EKind::kTimeScale:
        each([&](uint8_t c) { return Binary(EBinary::kTimeScale, operands[c], kElapsed); });
        return true;
      case EKind::kAge:
        result.floats[0] = kElapsed;
        return true;
      case EKind::kLess:
      case EKind::kLessEqual:
        result.floats[0] =
            Binary(kind == EKind::kLess ? EBinary::kLess : EBinary::kLessEqual, operands[0], operands[1]);
        return true;
      case EKind::kVec:
        // The first floats from operand 1 on, which must lie on the stack.
        if (operands.size() < result.width) return false;
        each([&](uint8_t c) { return operands[c]; });
        return true;
      case EKind::kPick:
        // Operands of other widths would give results of other widths.
        if (std::any_of(widths.begin(), widths.end(), [&](uint8_t w) { return w != n; })) return false;
        AddStep(hmParticleBlock::Pick, operands, widths, result);
        return true;
      case EKind::kExpire:
        AddStep(hmParticleBlock::Expire, operands, widths, result);
        return true;
      case EKind::kRange:
        AddStep(hmParticleBlock::Range, operands, widths, result);
        return true;
      case EKind::kFade:
        AddStep(hmParticleBlock::Fade, operands, widths, result);
        return true;
      case EKind::kRadius:
        AddStep(hmParticleBlock::Radius, operands, widths, result);
        return true;
      case EKind::kRotation:
        AddStep(hmParticleBlock::Rotation, operands, widths, result);
        return true;
      case EKind::kCall:
        break;
    }
    return false;
  }

  // A game operation or data source ends a stretch before it and starts one after it.
  bool AddCall(const TLuaParticleSystem::PInstruction& instruction, size_t index, unsigned top,
               const std::vector<TRef>& operands, const std::vector<uint8_t>& widths, TValue& result,
               bool& pushes) {
    TParticleFunction& function = *instruction.mFunction;
    const bool source = IsDataSourceRead(function);
    // A data source is called in place of the read, which would call it.
    const ParticleMember member = source ? static_cast<const FGetParticleParam&>(function).GetMember() : 0;
    TParticleFunction* called = source ? mSystem.GetDataSource(-MemberBase(member) - 1) : &function;
    if (!called) return End();  // no such source: the read refuses every particle
    // An object that several instructions call may keep something from call to call: the machine's
    // order of its calls is kept only when each instruction calls an object of its own.
    if (!mCalled.insert(called).second) return false;
    const uint8_t announced =
        source ? uint8_t(MemberWidth(member)) : function.GetReturnSize(int(widths.size()), widths.data());
    if (announced > TParticleMachineState::kMaxWidth) return false;
    // A data source is read as a value; an operation announcing no result leaves nothing.
    pushes = source || announced > 0;
    result.width = pushes ? announced : 0;
    EndStretch();
    TStep& step = AddStep(hmParticleBlock::CallFunction, operands, widths, result);
    step.function = called;
    step.announced = announced;
    step.pushes = pushes;
    step.instruction = index;
    for (unsigned i = 0; i < top; ++i) {
      step.belowWidths.push_back(mValues[i].width);
      step.below.insert(step.below.end(), mValues[i].floats, mValues[i].floats + mValues[i].width);
    }
    mModel.Put(unsigned(widths.size()), pushes, announced);
    BeginStretch();
    return true;
  }

  TRef NewUniform(float value) {
    mBatch.mUniforms.push_back(value);
    return TRef{uint16_t(mBatch.mUniforms.size() - 1), true};
  }

  // a op b, worked out once an update when both are uniform.
  TRef Binary(EBinary operation, TRef a, TRef b) {
    TStep step;
    step.run = hmParticleBlock::Binary(operation, a.uniform, b.uniform);
    step.operands = {a, b};
    const TRef out = a.uniform && b.uniform ? NewUniform(0) : mColumns.Take();
    step.out = {out.index};
    (out.uniform ? mBatch.mUniformSteps : mBatch.mSteps).push_back(std::move(step));
    return out;
  }

  // A step of the operands whose result is new columns.
  TStep& AddStep(hmParticleBlock::Kernel run, const std::vector<TRef>& operands,
                 const std::vector<uint8_t>& widths, TValue& result) {
    TStep step;
    step.run = run;
    step.operands = operands;
    step.widths = widths;
    for (uint8_t c = 0; c < result.width; ++c) {
      result.floats[c] = mColumns.Take();
      step.out.push_back(result.floats[c].index);
    }
    mBatch.mSteps.push_back(std::move(step));
    return mBatch.mSteps.back();
  }

  // The record floats from offset (inside the record: the model refuses others).
  void Load(long offset, TValue& value) {
    for (uint8_t c = 0; c < value.width; ++c) {
      const size_t at = size_t(offset + c);
      TField& field = mFields[at];
      if (!field.known) {
        // Only the first pass meets floats the stretch did not read at its start: it learns of them.
        mPlanHeld = mPlanHeld && !mPlan;
        field = TField{true, false, mColumns.Take()};
        mColumns.Hold(field.value);
      }
      if (mAccesses.back()[at] == kUnused) mAccesses.back()[at] = kReadFirst;
      value.floats[c] = field.value;
    }
  }

  void Store(long offset, const TRef* floats, uint8_t count) {
    for (uint8_t c = 0; c < count; ++c) {
      const size_t at = size_t(offset + c);
      TField& field = mFields[at];
      mColumns.Hold(floats[c]);
      if (field.known) mColumns.Release(field.value);
      field = TField{true, true, floats[c]};
      if (mAccesses.back()[at] == kUnused) mAccesses.back()[at] = kWrittenFirst;
    }
  }

  // The record floats the stretch reads before writing them, known from the first pass, are read at
  // its start.
  void BeginStretch() {
    mAccesses.emplace_back(mFields.size(), kUnused);
    if (!mPlan) return;
    const std::vector<uint8_t>& accesses = (*mPlan)[mAccesses.size() - 1];
    TStep gather;
    gather.run = hmParticleBlock::Gather;
    AddRuns(
        gather, [&](size_t at) { return accesses[at] == kReadFirst; },
        [&](size_t at) {
          mFields[at] = TField{true, false, mColumns.Take()};
          mColumns.Hold(mFields[at].value);
          gather.out.push_back(mFields[at].value.index);
        });
    if (!gather.offsets.empty()) mBatch.mSteps.push_back(std::move(gather));
  }

  // The record floats the stretch wrote reach the records at its end. Then the records may change:
  // every float is read again.
  void EndStretch() {
    TStep scatter;
    scatter.run = hmParticleBlock::Scatter;
    std::vector<TRef> broadcasts;
    AddRuns(
        scatter, [&](size_t at) { return mFields[at].dirty; },
        [&](size_t at) {
          TRef value = mFields[at].value;
          if (value.uniform) value = BroadcastOf(value, broadcasts);
          scatter.operands.push_back(value);
        });
    if (!scatter.offsets.empty()) mBatch.mSteps.push_back(std::move(scatter));
    for (TRef broadcast : broadcasts) mColumns.Release(broadcast);
    for (TField& field : mFields) {
      if (field.known) mColumns.Release(field.value);
      field = TField();
    }
  }

  // The floats that take part, in runs of one or two: each run's offset and width, and add (float) for
  // each float in order.
  template <class TakesPart, class Add>
  void AddRuns(TStep& step, TakesPart takesPart, Add add) {
    for (size_t at = 0; at < mFields.size(); ++at) {
      if (!takesPart(at)) continue;
      const bool pair = at + 1 < mFields.size() && takesPart(at + 1);
      step.offsets.push_back(long(at));
      step.widths.push_back(pair ? 2 : 1);
      add(at);
      if (pair) add(++at);
    }
  }

  // A column of the uniform's value, for a scatter.
  TRef BroadcastOf(TRef uniform, std::vector<TRef>& broadcasts) {
    TStep step;
    step.run = hmParticleBlock::Broadcast;
    step.operands = {uniform};
    const TRef column = mColumns.Take();
    mColumns.Hold(column);
    broadcasts.push_back(column);
    step.out = {column.index};
    mBatch.mSteps.push_back(std::move(step));
    return column;
  }

  void Hold(const TValue& value) {
    for (uint8_t c = 0; c < value.width; ++c) mColumns.Hold(value.floats[c]);
  }
  void Release(const TValue& value) {
    for (uint8_t c = 0; c < value.width; ++c) mColumns.Release(value.floats[c]);
  }

  // What the block knows of a record float.
  struct TField {
    bool known = false;  // value holds it
    bool dirty = false;  // written since the stretch began
    TRef value;
  };
  TParticleBatch& mBatch;
  const TLuaParticleSystem& mSystem;
  const Accesses* mPlan;
  Accesses mAccesses;        // of each stretch so far
  TParticleState mParticle;  // a record to try the operations on: they check their operands themselves
  std::vector<float> mRecord;
  TStackModel mModel;
  std::vector<TValue> mValues;  // the stack, entry by entry
  std::vector<TField> mFields;
  std::set<const TParticleFunction*> mCalled;
  TColumnPool mColumns;
  bool mEnded = false;
  bool mPlanHeld = true;
};

TParticleBatch::TParticleBatch(const TLuaParticleSystem::Stream& stream,
                               const std::vector<uint8_t>& memberSizes)
    : mMemberSizes(memberSizes) {
  mMachine.stream = &stream;
  mMachine.machine.mStack = &mMachine.call.set;
  mMachine.particle.mParticle.mSizes = mMemberSizes.data();
  mMachine.particle.mParticle.ResetPartial(0, mMemberSizes.data(), unsigned(mMemberSizes.size()));
}

TParticleBatch::~TParticleBatch() = default;

std::unique_ptr<TParticleBatch> TParticleBatch::Compile(const TLuaParticleSystem& system,
                                                        const TLuaParticleSystem::Stream& stream,
                                                        const std::vector<uint8_t>& memberSizes) {
  // The compiler tries the random operations too: they must not use up the shared generator's draws.
  const std::unique_ptr<TRandom> draws(TLuaParticleSystem::gRandom ? new TRandom(*TLuaParticleSystem::gRandom)
                                                                   : nullptr);
  std::unique_ptr<TParticleBatch> batch(new TParticleBatch(stream, memberSizes));
  TParticleBatchCompiler learner(*batch, system, nullptr);
  const bool fits = learner.Compile(stream);
  const TParticleBatchCompiler::Accesses plan = learner.TakeAccesses();
  if (fits) {
    batch.reset(new TParticleBatch(stream, memberSizes));
    if (!TParticleBatchCompiler(*batch, system, &plan).Compile(stream)) batch.reset();
  } else {
    batch.reset();
  }
  if (draws) *TLuaParticleSystem::gRandom = *draws;
  return batch;
}

void TParticleBatch::Start(uint32_t elapsed, TLuaParticleSystem& system) {
  mUniforms[kElapsed.index] = float(elapsed);
  mMachine.particle.mElapsed = elapsed;
  mMachine.machine.mSystem = &system;
  hmParticleBlock::TBlock block{nullptr,          0,         0,  nullptr, mColumns.data(),
                                mUniforms.data(), &mMachine, {}, false,   false};
  for (const TStep& step : mUniformSteps) step.run(step, block);
}

bool TParticleBatch::Run(float* const* records, int count, long stride, bool* alive) {
  hmParticleBlock::TBlock block{records,          count,     stride, alive, mColumns.data(),
                                mUniforms.data(), &mMachine, {},     false, false};
  for (const TStep& step : mSteps) step.run(step, block);
  return block.anyEnded;
}
