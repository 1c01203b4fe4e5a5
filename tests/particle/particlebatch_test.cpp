#include "particle/particlebatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "core/str.h"
#include "particle/luaparticlesystem.h"
#include "particle/particlecollection.h"
#include "particle/particlefunction.h"
#include "platform/platform.h"

namespace {

// A data source counting its calls: every particle it is read for gets the next number, so the order
// of the calls shows.
class FCounter : public TParticleFunction {
 public:
  uint8_t GetReturnSize(int, const uint8_t*) override { return 1; }
  bool Process(TParticleState&, TParticleMachineState& machine) override {
    const float value = float(mCalls++);
    return machine.Push(&value, 1);
  }

 private:
  int mCalls = 0;
};

// A game operation of a scalar operand: step (x, particle, machine) does what Process does.
class FScalarOperation : public TParticleFunction {
 public:
  using Step = std::function<bool(float x, TParticleState& particle, TParticleMachineState& machine)>;
  FScalarOperation(uint8_t announced, Step step) : mAnnounced(announced), mStep(std::move(step)) {}
  uint8_t GetReturnSize(int, const uint8_t*) override { return mAnnounced; }
  bool Process(TParticleState& particle, TParticleMachineState& machine) override {
    return mStep(machine.mNumArgs > 0 ? *machine.GetReal(0) : 0, particle, machine);
  }

 private:
  uint8_t mAnnounced;
  Step mStep;
};

// Game operations that use what the machine allows them: reading and writing the record, ending the
// particle, refusing it, and giving a wider result than announced.
void AdoptGameOperations(TLuaParticleSystem& system) {
  // "fBump" (): adds 1 to pScale in the record itself; leaves nothing, and announces so.
  system.AdoptFunctionInstance("fBump", new FScalarOperation(0, [](float, TParticleState& particle, auto&) {
                                 particle.mParticle.mValues[particle.mParticle.mOffsets[2]] += 1;
                                 return true;
                               }));
  // "fWide" (x): x, and from 90 to 110 (x, x).
  system.AdoptFunctionInstance("fWide", new FScalarOperation(1, [](float x, auto&, auto& machine) {
                                 const float pair[2] = {x, x};
                                 return machine.Push(pair, x >= 90 && x < 110 ? 2 : 1);
                               }));
  // "fHalf" (x): x / 2, refused from 120 to 160.
  system.AdoptFunctionInstance("fHalf", new FScalarOperation(1, [](float x, auto&, auto& machine) {
                                 const float half = x / 2;
                                 return (x < 120 || x > 160) && machine.Push(&half, 1);
                               }));
  // "fKill" (x): x, ending the particle from 60 to 66.
  system.AdoptFunctionInstance("fKill", new FScalarOperation(1, [](float x, auto& particle, auto& machine) {
                                 if (x >= 60 && x < 66) particle.mAlive = false;
                                 return machine.Push(&x, 1);
                               }));
}

// Records for several blocks, taken by spawns over seven updates until fewer are free than asked for.
constexpr int kRecords = TParticleBatch::kBlock * 3 / 2;
constexpr int kSpawns = 7, kSpawned = kRecords / 6;

const char kSetUp[] =
    "pAge = Allocate(1) RequireVelocity() SetNumParticles(%d) "
    "pPosition:Init(Vec2(dCount, dCount * 2)) pVelocity:Init(Vec2(dCount / 3, 5)) pScale:Init(dCount / 100) "
    "pAge:Init(0) ";

// Every built-in operation but the random ones, the game's operations around record floats the blocks
// hold in columns, and a last statement the machine refuses.
const char kStatements[] =
    "pPosition:Anim(pPosition + fTimeScale(pVelocity)) "
    "pVelocity:Anim(pVelocity - fTimeScale(Vec2(3, -7)) * 0.5) "
    "pScale:Anim(pScale / 2 + 0.25) "
    "Anim(fBump()) "
    "pAge:Anim(pAge + fAge()) "
    "pColor:Anim(Color(pColor[1], fFade(pAge, 1, 40, 0.2, 40, 0.9), fVec(pColor[3]), fLess(pAge, 150))) "
    "pUp:Anim(f2dRotation(pAge / 10)) "
    "pFrame:Anim(fLessEqual(pScale, 1.3) + dCount) "
    "Anim(CreateValue('newindex', { 3, 3, pAge / 1000 })) "
    "pScale:Anim(fWide(pAge)) "
    "pVelocity:Anim(Vec2(fHalf(pAge), 1)) "
    "pFrame:Anim(pFrame + 1) "
    "Anim(fKill(pAge)) "
    "Anim(fExpire(fGreaterEqual(pAge, 140))) "
    "Anim(fVec(1, 2, 3, 4, 5)) "
    "pScale:Anim(99)";

class ParticleBatchTest : public ::testing::Test {
 protected:
  std::unique_ptr<TLuaParticleSystem> System(FCounter& counter, const char* statements) {
    auto system = std::make_unique<TLuaParticleSystem>();
    system->RegisterDataSource("dCount", &counter);
    AdoptGameOperations(*system);
    system->Init(str::getFormatted(kSetUp, kRecords));
    system->Init(statements);
    return system;
  }

  TPlatform mPlatform;
};

TEST_F(ParticleBatchTest, BlocksGiveEveryParticleWhatTheMachineGivesIt) {
  FCounter blockCounter, machineCounter;
  std::unique_ptr<TLuaParticleSystem> blocks = System(blockCounter, kStatements);
  std::unique_ptr<TLuaParticleSystem> machine = System(machineCounter, kStatements);
  machine->SetRunInBlocks(false);
  ASSERT_TRUE(blocks->GetAnimBatch());
  int ended = 0;
  for (int update = 0; update < 14; ++update) {
    for (TLuaParticleSystem* system : {blocks.get(), machine.get()}) {
      system->CreateParticles(update < kSpawns ? kSpawned : 0);
      system->ProcessParticles(16 + update);
    }
    const auto& a = blocks->GetParticles().mLive;
    const auto& b = machine->GetParticles().mLive;
    ASSERT_EQ(a.size(), b.size()) << "update " << update;
    auto x = a.begin();
    for (auto y = b.begin(); y != b.end(); ++x, ++y) {
      for (int i = 0; i < blocks->GetParticleSize(); ++i)
        ASSERT_EQ((*x)[i], (*y)[i]) << "update " << update << " float " << i << " particle "
                                    << std::distance(a.begin(), x);
    }
    ended = std::max(ended, kSpawns * kSpawned - blocks->GetParticles().GetCount());
  }
  EXPECT_GT(ended, kSpawns * kSpawned - kRecords);  // some have ended
}

TEST_F(ParticleBatchTest, RandomOperationsInBlocksStayInTheirRanges) {
  TLuaParticleSystem system;
  system.Init(
      "SetNumParticles(100) pPosition:Anim(fRange(Vec2(0, -10), Vec2(10, 20))) "
      "pUp:Anim(f2dRadius(5)) pScale:Anim(fPick(1, 2, 3))");
  ASSERT_TRUE(system.GetAnimBatch());
  system.CreateParticles(100);
  system.ProcessParticles(16);
  for (const float* record : system.GetParticles().mLive) {
    EXPECT_GE(record[0], 0);
    EXPECT_LT(record[0], 10);
    EXPECT_GE(record[1], -10);
    EXPECT_LT(record[1], 20);
    EXPECT_NEAR(std::hypot(record[2], record[3]), 5, 1e-4);
    EXPECT_TRUE(record[4] == 1 || record[4] == 2 || record[4] == 3);
  }
}

TEST_F(ParticleBatchTest, StreamsTheBlocksCannotRunStayOnTheMachine) {
  FCounter counter;
  for (const char* statement :
       {"Anim(CreateValue('assign', { 1, pScale, 1 }))", "pScale:Anim(CreateValue('index', { 5, pScale }))",
        "pUp:Anim(pPosition + pScale)", "pScale:Anim(fPick(1, Vec2(1, 2)))", "pScale:Anim(dCount + dCount)",
        "pScale:Anim(fHalf(1) + fHalf(2))"}) {
    TLuaParticleSystem system;
    system.RegisterDataSource("dCount", &counter);
    AdoptGameOperations(system);
    system.Init(statement);
    EXPECT_FALSE(system.GetAnimBatch()) << statement;
  }
}

}  // namespace
