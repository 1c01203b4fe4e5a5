#include "particle/particlebatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "particle/luaparticlesystem.h"
#include "particle/particlecollection.h"
#include "particle/particlefunction.h"
#include "platform/platform.h"

namespace {

// A data source counting its calls: every particle made gets the next number.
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

// A data source of no floats, whose only effect is to keep a stream on the stack machine.
class FNothing : public TParticleFunction {
 public:
  uint8_t GetReturnSize(int, const uint8_t*) override { return 0; }
  bool Process(TParticleState&, TParticleMachineState& machine) override { return machine.Push(nullptr, 0); }
};

// A game operation: a scalar one.
class FGameOne;
TParticleFunction* FGameOneDynamicCreate();
class FGameOne : public TParticleFunction {
  HM_PARTICLE_FUNCTION(FGameOne)

 public:
  uint8_t GetReturnSize(int, const uint8_t*) override { return 1; }
  bool Process(TParticleState&, TParticleMachineState& machine) override {
    const float one = 1;
    return machine.Push(&one, 1);
  }
};
TParticleFunction* FGameOneDynamicCreate() {
  return new FGameOne;
}

const char kSetUp[] =
    "pAge = Allocate(1) RequireVelocity() SetNumParticles(150) "
    "pPosition:Init(Vec2(dCount, dCount * 2)) pVelocity:Init(Vec2(dCount / 3, 5)) pScale:Init(dCount / 100) "
    "pAge:Init(0) ";

// Every built-in operation but the random ones, and a last statement the machine refuses.
const char kStatements[] =
    "pPosition:Anim(pPosition + fTimeScale(pVelocity)) "
    "pVelocity:Anim(pVelocity - fTimeScale(Vec2(3, -7)) * 0.5) "
    "pScale:Anim(pScale / 2 + 0.25) "
    "pAge:Anim(pAge + fAge()) "
    "pColor:Anim(Color(pColor[1], fFade(pAge, 1, 40, 0.2, 40, 0.9), fVec(pColor[3]), fLess(pAge, 150))) "
    "pUp:Anim(f2dRotation(pAge / 10)) "
    "pFrame:Anim(fLessEqual(pScale, 0.3)) "
    "Anim(CreateValue('newindex', { 3, 3, pAge / 1000 })) "
    "Anim(fExpire(fGreaterEqual(pAge, 230))) "
    "Anim(fVec(1, 2, 3, 4, 5)) "
    "pScale:Anim(99)";

class ParticleBatchTest : public ::testing::Test {
 protected:
  // A system running the statements, on the stack machine when asked.
  std::unique_ptr<TLuaParticleSystem> System(bool onTheMachine, FCounter& counter, FNothing& nothing) {
    auto system = std::make_unique<TLuaParticleSystem>();
    system->RegisterDataSource("dCount", &counter);
    system->RegisterDataSource("dNothing", &nothing);
    system->Init(kSetUp);
    if (onTheMachine) system->Init("Anim(dNothing)");
    system->Init(kStatements);
    return system;
  }

  TPlatform mPlatform;
};

TEST_F(ParticleBatchTest, BlocksGiveEveryParticleWhatTheMachineGivesIt) {
  FCounter blockCounter, machineCounter;
  FNothing nothing;
  std::unique_ptr<TLuaParticleSystem> blocks = System(false, blockCounter, nothing);
  std::unique_ptr<TLuaParticleSystem> machine = System(true, machineCounter, nothing);
  ASSERT_TRUE(blocks->GetAnimBatch());
  ASSERT_FALSE(machine->GetAnimBatch());
  for (int update = 0; update < 12; ++update) {
    for (TLuaParticleSystem* system : {blocks.get(), machine.get()}) {
      system->CreateParticles(update < 6 ? 25 : 0);
      system->ProcessParticles(16 + update);
    }
    const auto& a = blocks->GetParticles().mLive;
    const auto& b = machine->GetParticles().mLive;
    ASSERT_EQ(a.size(), b.size()) << "update " << update;
    auto x = a.begin();
    for (auto y = b.begin(); y != b.end(); ++x, ++y) {
      ASSERT_EQ(std::memcmp(*x, *y, blocks->GetParticleSize() * sizeof(float)), 0) << "update " << update;
    }
  }
  EXPECT_LT(blocks->GetParticles().GetCount(), 150);  // some have ended
  EXPECT_GT(blocks->GetParticles().GetCount(), 64);   // in more than one block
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
       {"pScale:Anim(dCount)", "pScale:Anim(fGame())", "Anim(CreateValue('assign', { 1, pScale, 1 }))",
        "pScale:Anim(CreateValue('index', { 5, pScale }))", "pUp:Anim(pPosition + pScale)",
        "pScale:Anim(fPick(1, Vec2(1, 2)))"}) {
    TLuaParticleSystem system;
    system.RegisterDataSource("dCount", &counter);
    system.RegisterFunction("fGame", FGameOne::ClassId());
    system.Init(statement);
    EXPECT_FALSE(system.GetAnimBatch()) << statement;
  }
}

}  // namespace
