/*
 * Runs a particle effect: the script's expressions compile into instructions that gather in
 * mPendingStream until an Accumulate call moves them to the init or animation stream. The records
 * lie in one float array and move between a free and a live list: CreateParticles fills a free
 * one, runs the init stream on it and makes it live, ProcessParticles runs the animation stream
 * and frees those that ended, and Draw hands the live list to the renderer. Allocate changes the
 * record layout, so it rebuilds existing records and, like a change to the animation stream, marks
 * the block runner stale.
 */
#include "particle/luaparticlesystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "core/debug.h"
#include "core/random.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "particle/2dparticlerenderer.h"
#include "particle/particlebatch.h"
#include "particle/particlefunction.h"
#include "particle/particleoperations.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "script/script.h"
#include "script/scriptcode.h"
#include "sprite/animatedtexture.h"

TRandom* TLuaParticleSystem::gRandom = nullptr;
int TLuaParticleSystem::gRandomCount = 0;

namespace {

// The name up to and including its last '/'.
str FolderOf(const str& name) {
  const unsigned slash = name.find('/', str::kBackwards);
  return slash == str::npos ? str() : name.substr(0, int(slash + 1));
}

}  // namespace

TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer)
    : mRenderer(renderer), mParticles(new TParticleCollection) {
  if (!mRenderer) {
    mRenderer = new T2dParticleRenderer;
    mOwnsRenderer = true;
  }
  if (!gRandom) {
    gRandom = new TRandom;
    if (TPlatform* platform = TPlatform::GetInstance()) {
      long guid[4];
      platform->GenerateGUID(guid);
      uint32_t seeds[4];
      for (int i = 0; i < 4; ++i) seeds[i] = uint32_t(guid[i]);
      gRandom->SeedArray(seeds, 4);
    }
  }
  ++gRandomCount;
  NewScript();
}

TLuaParticleSystem::~TLuaParticleSystem() {
  if (--gRandomCount == 0) {
    delete gRandom;
    gRandom = nullptr;
  }
  mScript.reset();
  mParticleData.reset();
  mParticles.reset();
  if (mOwnsRenderer) delete mRenderer;
}

// The order matters: the collection is reset before the array its records lie in is freed, the new
// script exists before operations are defined in it, and the library runs last, when the functions
// it can call are registered.
void TLuaParticleSystem::NewScript() {
  mScript.reset();
  mPendingStream.clear();
  mAnimStream.clear();
  mInitStream.clear();
  mMemberSizes.clear();
  mAnimBatchStale = true;
  mParticles->Reset();
  mParticleData.reset();
  mScript.reset(new TScript());
  mParticleSize = 0;
  // The operations behind the expression operators; they need no script function of their own.
  mFunctionClasses = {
      {"assign", FAssign::ClassId()}, {"lt", FLt::ClassId()},       {"le", FLe::ClassId()},
      {"add", FAdd::ClassId()},       {"mul", FMul::ClassId()},     {"div", FDiv::ClassId()},
      {"sub", FSub::ClassId()},       {"index", FIndex::ClassId()}, {"newindex", FNewIndex::ClassId()}};
  const std::pair<const char*, int> operations[] = {{"fTimeScale", FTimeScale::ClassId()},
                                                    {"fAge", FAge::ClassId()},
                                                    {"fPick", FPick::ClassId()},
                                                    {"fFade", FFade::ClassId()},
                                                    {"f2dRadius", F2dRadius::ClassId()},
                                                    {"f2dRotation", F2dRotation::ClassId()},
                                                    {"fVec", FVec::ClassId()},
                                                    {"fRange", FRange::ClassId()},
                                                    {"fExpire", FExpire::ClassId()},
                                                    {"fLess", FLt::ClassId()},
                                                    {"fLessEqual", FLe::ClassId()}};
  for (const auto& [name, classId] : operations) RegisterFunction(name, classId);
  RegisterLuaFunctions();
  RunParticleLibrary();
}

// Text without ".lua" runs directly and leaves the script folder as it was; for "fx/spark.lua" the
// folder becomes "fx/", which SetTexture later puts before its names. A failure returns before
// mDone is cleared, but the particles owed are already back at 0.
bool TLuaParticleSystem::Init(const str& script) {
  mSpawnCount = 0;
  if (script.find(".lua") != str::npos) {
    if (!TFile::Exists(script)) return false;
    mScriptFolder = FolderOf(script);
    mScriptCode = TScriptCode::Get(script, mScriptFolder + "?;assets/?;assets/fx/?", nullptr);
    if (!mScriptCode) return false;
    mScript->RunCode(*mScriptCode, script);
  } else {
    mScript->DoLuaString(script);
  }
  mDone = false;
  return true;
}

void TLuaParticleSystem::Update(int milliseconds) {
  // The seconds as the text "%f" of the float would give them, whatever the locale.
  const float seconds = float(milliseconds) / 1000.0f;
  // The script runs first, so particles it creates in its Update get their first animation step in
  // this same call. For 17 ms the rounding turns the float nearest 0.017 into the double 0.017.
  RunUpdateFunction(std::round(double(seconds) * 1e6) / 1e6);
  ProcessParticles(milliseconds);
}

void TLuaParticleSystem::Draw(const TVec3& position) {
  if (mParticles->GetCount() == 0) return;
  // The renderer gets the number of records the system has, not how many are live, so its buffers
  // need not grow as more particles come alive.
  mRenderer->Draw(position, mAlpha, mParticles->mLive, mParticles->GetNumParticles());
}

void TLuaParticleSystem::SetTexture(const str& name) {
  const str path = mScriptFolder + name;
  const unsigned xml = path.find(".xml");
  std::shared_ptr<TTexture> texture;
  if (xml != str::npos && xml + 4 == path.length()) {
    texture = TAnimatedTexture::Get(path);
  } else {
    texture = TTexture::Get(path, 0);
  }
  mRenderer->SetTexture(texture);
}

void TLuaParticleSystem::SetRendererOption1(const str& name, float value) {
  const float values[4] = {value, 0, 0, 0};
  mRenderer->SetRendererOption(name, values);
}

void TLuaParticleSystem::SetNumParticles(int count) {
  count = std::max(count, 0);
  if (count > kMaxParticles) {
    WriteDbg("SetNumParticles: %d particles asked for, %d made", count, kMaxParticles);
    count = kMaxParticles;
  }
  // The floats are left uninitialised, because CreateParticles clears each record before using it.
  // Widening the count first makes the product a size_t.
  mParticleData.reset(new float[size_t(count) * mParticleSize]);
  mParticles->InitNumParticles(count, mParticleSize, mParticleData.get());
  TRunCharge::Add(int64_t(count) * TRunCharge::kParticleRecord);
}

// mSpawnCount is the balance of particles owed, and any amount above 0 makes a whole one, so it
// can go below 0. From 0, a count of 2.5 makes three particles if enough records are free and
// leaves -0.5; another 0.5 then brings it to 0 and makes none.
void TLuaParticleSystem::CreateParticles(float count) {
  // A count that is not finite would leave the particles owed at that for good.
  if (mParticles->GetNumParticles() == 0 || !std::isfinite(count)) return;
  mSpawnCount += count;
  if (!(mSpawnCount > 0)) return;
  mSpawnCount -= 1;
  TParticleStack stack;
  TParticleState particle;
  TParticleMachineState machine;
  StartRun(particle, machine, stack);
  const float* prototype = mRenderer->GetPrototypeParticle();
  const int prototypeSize = std::min(mRenderer->GetPrototypeParticleSize(), int(mParticleSize));
  const int64_t charge =
      mParticleSize * TRunCharge::kParticleFloat + int64_t(mInitStream.size()) * TRunCharge::kParticleStep;
  TParticleCollection::RecordList& free = mParticles->mFree;
  while (!free.empty()) {
    TRunCharge::Add(charge);
    float* record = free.front();
    free.pop_front();
    std::fill_n(record, mParticleSize, 0.0f);
    std::copy_n(prototype, prototypeSize, record);
    particle.mParticle.mValues = record;
    // The init stream's own expiry does not keep the particle from living.
    RunStream(mInitStream, particle, machine);
    mParticles->mLive.push_front(record);
    if (!(mSpawnCount > 0)) return;
    mSpawnCount -= 1;
  }
}

namespace {

// Runs runBlock (records, count, stride, alive) → whether any ended, on the live records a block at a
// time, newest first; each block's records oldest first, as they lie in the live list's array, with
// their stride when they lie at one (else 0). The particles it ends go to the front of the free list,
// the newest first.
template <class RunBlock>
void RunLiveInBlocks(TParticleCollection& particles, RunBlock runBlock) {
  TParticleCollection::RecordList& live = particles.mLive;
  float** array = live.Array();  // oldest first
  bool ended = false;
  for (size_t end = live.size(); end > 0;) {
    const size_t begin = end - std::min<size_t>(end, TParticleBatch::kBlock);
    const int count = int(end - begin);
    bool alive[TParticleBatch::kBlock];
    std::fill_n(alive, count, true);
    // The flags are looked at only when runBlock returns true, so it must do so whenever it clears
    // one.
    if (runBlock(array + begin, count, live.StrideFrom(begin), alive)) {
      for (int i = count - 1; i >= 0; --i) {
        if (alive[i]) continue;
        particles.mFree.push_front(array[begin + size_t(i)]);
        // Nulling the slot rather than removing it keeps the indices of the blocks still to come;
        // RemoveNulls then closes the gaps once, at the end.
        array[begin + size_t(i)] = nullptr;
        ended = true;
      }
    }
    end = begin;
  }
  if (ended) live.RemoveNulls();
}

}  // namespace

void TLuaParticleSystem::ProcessParticles(int milliseconds) {
  if (mParticles->GetCount() == 0) return;
  const uint32_t elapsed = uint32_t(milliseconds);
  if (TParticleBatch* batch = mRunInBlocks ? AnimBatch() : nullptr) {
    batch->Start(elapsed, *this);
    RunLiveInBlocks(*mParticles, [batch](float* const* records, int count, long stride, bool* alive) {
      return batch->Run(records, count, stride, alive);
    });
    return;
  }
  TParticleStack stack;
  TParticleState particle;
  TParticleMachineState machine;
  StartRun(particle, machine, stack);
  particle.mElapsed = elapsed;
  RunLiveInBlocks(*mParticles, [&](float* const* records, int count, long, bool* alive) {
    bool ended = false;
    for (int i = count - 1; i >= 0; --i) {
      particle.mParticle.mValues = records[i];
      RunStream(mAnimStream, particle, machine);
      alive[i] = particle.mAlive;
      ended = ended || !alive[i];
    }
    return ended;
  });
}

const TParticleBatch* TLuaParticleSystem::GetAnimBatch() {
  return AnimBatch();
}

// Compiles on first use after a change, so several changes in a row cost one compile. A null
// result is kept too: a stream without a block runner is not tried again until it is marked stale.
TParticleBatch* TLuaParticleSystem::AnimBatch() {
  if (mAnimBatchStale) {
    mAnimBatch = TParticleBatch::Compile(*this, mAnimStream, mMemberSizes);
    mAnimBatchStale = false;
  }
  return mAnimBatch.get();
}

// mSizes points into mMemberSizes, whose storage can move when Allocate adds a member, so a state
// must not be used across an Allocate. The init stream sees an elapsed time of 0; ProcessParticles
// sets its own afterwards.
void TLuaParticleSystem::StartRun(TParticleState& particle, TParticleMachineState& machine,
                                  TParticleStack& stack) {
  particle.mParticle.mSizes = mMemberSizes.data();
  particle.mParticle.ResetPartial(0, mMemberSizes.data(), unsigned(mMemberSizes.size()));
  particle.mElapsed = 0;
  machine.mSystem = this;
  machine.mStack = &stack.set;
}

void TLuaParticleSystem::RunStream(const Stream& stream, TParticleState& particle,
                                   TParticleMachineState& machine) {
  machine.mTop = machine.mNext = 0;
  particle.mAlive = true;
  ContinueStream(stream, 0, particle, machine);
}

void TLuaParticleSystem::ContinueStream(const Stream& stream, size_t next, TParticleState& particle,
                                        TParticleMachineState& machine) {
  for (; next < stream.size(); ++next) {
    const PInstruction& instruction = stream[next];
    // Too few entries: an operand compiled to nothing, and the operation could only refuse.
    if (instruction.mNumArgs > machine.mNext) return;
    // The operands are the last mNumArgs entries, and mTop marks the first of them. With five
    // entries and two operands mTop is 3; if Process puts one result there and moves mTop to 4,
    // four entries remain for the next instruction. The check above keeps the subtraction from
    // going below 0.
    machine.mTop = uint8_t(machine.mNext - instruction.mNumArgs);
    machine.mNumArgs = instruction.mNumArgs;
    if (!instruction.mFunction->Process(particle, machine)) return;
    machine.mNext = machine.mTop;
  }
}

// The member's base is the record width before it: widths 2, 2 and 1 get bases 0, 2 and 4. At 253
// floats a width of 2 still fits and 4 is refused. Members are counted separately because those of
// width 0 would never fill the record.
ParticleMember TLuaParticleSystem::Allocate(uint8_t width) {
  if (width > TParticleMachineState::kMaxWidth || mParticleSize + width > kMaxRecordWidth ||
      mMemberSizes.size() >= kMaxRecordWidth) {
    WriteDbg("Allocate: a member of %u floats refused (no member is wider than %u, no record wider than %u)",
             unsigned(width), unsigned(TParticleMachineState::kMaxWidth), kMaxRecordWidth);
    return kNoMember;
  }
  const ParticleMember member = MakeMember(mParticleSize, width);
  mParticleSize = uint8_t(mParticleSize + width);
  mMemberSizes.push_back(width);
  mAnimBatchStale = true;
  // Records made at the old width would overlap at the new one.
  if (mParticles->GetNumParticles() > 0) SetNumParticles(mParticles->GetNumParticles());
  return member;
}

void TLuaParticleSystem::RegisterFunction(const str& name, int classId) {
  mFunctionClasses[name] = classId;
  DefineOperation(name);
}

void TLuaParticleSystem::AdoptFunctionInstance(const str& name, TParticleFunction* function) {
  // An object adopted under two names is still owned once.
  std::shared_ptr<TParticleFunction> owned;
  for (const auto& entry : mFunctionInstances) {
    if (entry.second.get() == function) owned = entry.second;
  }
  // A second shared_ptr made from the same raw pointer would delete the object twice, so the
  // existing owner is copied.
  mFunctionInstances[name] = owned ? owned : std::shared_ptr<TParticleFunction>(function);
  DefineOperation(name);
}

// Sources get bases -1, -2 and so on, which tells them from record members, whose bases start at
// 0; index i belongs to base -1 - i. A refused source returns 0 and sets no global.
int TLuaParticleSystem::RegisterDataSource(const str& name, TParticleFunction* source) {
  const uint8_t width = source->GetReturnSize(0, nullptr);
  if (width > TParticleMachineState::kMaxWidth) {
    WriteDbg("RegisterDataSource: %s gives %u floats, more than %u", name.c_str(), unsigned(width),
             unsigned(TParticleMachineState::kMaxWidth));
    return 0;
  }
  mDataSources.push_back(source);
  mAnimBatchStale = true;  // blocks call the sources themselves
  const int base = -int(mDataSources.size());
  SetMemberGlobal(name, MakeMember(base, width));
  return base;
}

TParticleFunction* TLuaParticleSystem::GetDataSource(int index) const {
  return index >= 0 && size_t(index) < mDataSources.size() ? mDataSources[size_t(index)] : nullptr;
}

// A registered class wins over an adopted object of the same name and gives each caller its own
// instance, while an adopted object is shared by those who ask for it.
std::shared_ptr<TParticleFunction> TLuaParticleSystem::GetParticleFunction(const str& name) {
  const auto byClass = mFunctionClasses.find(name);
  if (byClass != mFunctionClasses.end()) {
    if (TParticleFunction* made = TParticleFunction::CreateFromId(byClass->second))
      return std::shared_ptr<TParticleFunction>(made);
  }
  const auto instance = mFunctionInstances.find(name);
  if (instance != mFunctionInstances.end()) return instance->second;
  Alert(str("Type not found: ") + name);
  return nullptr;
}

void TLuaParticleSystem::AccumulateInitStream() {
  MovePendingTo(mInitStream);
}

void TLuaParticleSystem::AccumulateAnimStream() {
  MovePendingTo(mAnimStream);
  mAnimBatchStale = true;
}

void TLuaParticleSystem::MovePendingTo(Stream& stream) {
  // Moved-from instructions stay behind in the pending stream without their functions; unless
  // cleared, they would be appended by the next call.
  std::move(mPendingStream.begin(), mPendingStream.end(), std::back_inserter(stream));
  mPendingStream.clear();
}
