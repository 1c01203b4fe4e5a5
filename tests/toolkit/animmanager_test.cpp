/*
 * Runs KAnimManager on the platform's task list and checks when it updates, expires and gives back
 * the effects it owns. LoggingEffect logs the length of each update in its script and sets a flag
 * when deleted. Two clocks matter: updates move by real time, in passes 20 ms apart, while a
 * lifetime runs on the clock of the effect's screen, which stops under another modal.
 */
#include "toolkit/particle/animmanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/script.h"
#include "support/luaglobal.h"
#include "support/windowfixture.h"
#include "task/tasklist.h"
#include "toolkit/particle/luaparticlesystem.h"

namespace {

using namespace KParticle;

// An effect whose script writes down the milliseconds of every update, and which tells when it is gone.
class LoggingEffect : public KLuaParticleSystem {
 public:
  LoggingEffect(uint32_t lifetime, bool* gone = nullptr) : KLuaParticleSystem(lifetime), mGone(gone) {
    // Update gets seconds; adding 0.5 before floor rounds them to whole milliseconds, so 0.02 is
    // logged as 20.
    Init("log = '' function Update(s) log = log .. math.floor(s * 1000 + 0.5) .. ' ' end");
  }
  ~LoggingEffect() override {
    if (mGone) *mGone = true;
  }
  std::string Log() { return LuaGlobalText(GetScript()->GetState(), "log"); }

 private:
  bool* mGone;
};

class AnimManagerTest : public WindowFixture {
 protected:
  void SetUp() override {
    mScreen = Push("screen", TRect(0, 0, 800, 600));
    mManager = KAnimManager::Create();
  }
  ~AnimManagerTest() override { mManager.reset(); }
  // Lets the platform's task list run once ms later.
  void After(uint32_t ms) {
    mTime.Advance(ms);
    mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
  }

  ProbeModal* mScreen = nullptr;
  std::shared_ptr<KAnimManager> mManager;
};

TEST_F(AnimManagerTest, ALateAdoptedEffectFirstMovesByTheTimeSinceItsAdoption) {
  After(20);
  After(10);  // not due: the task runs every 20 ms
  auto* effect = new LoggingEffect(10000);
  mManager->AdoptAnim(effect);
  After(10);
  After(20);
  // Adopted at 30 ms, the effect meets passes at 40 and 60, so it moves by 10 and then by 20.
  EXPECT_EQ(effect->Log(), "10 20 ");
}

TEST_F(AnimManagerTest, AnEffectExpiresOneUpdateAfterItsLifetimeOnTheModalClock) {
  bool gone = false;
  auto* effect = new LoggingEffect(100, &gone);
  mManager->AdoptAnim(effect);
  for (int i = 0; i < 6; ++i) After(20);  // the last update read the clock at 120 ms, past 100
  EXPECT_TRUE(mManager->Holds(effect));
  // This pass, at 140 ms, finds the time read at 120 past the lifetime and deletes the effect.
  After(20);
  EXPECT_TRUE(gone);
  EXPECT_EQ(mManager->NumAnims(), 0u);
}

TEST_F(AnimManagerTest, OnlyAManagerWithEffectsAsksTheEventLoopForPasses) {
  TTaskList* tasks = mPlatform.GetTaskList();
  EXPECT_EQ(tasks->GetIdleWait(), TTask::kNotDue);
  mManager->AdoptAnim(new LoggingEffect(30));
  EXPECT_EQ(tasks->GetIdleWait(), 20u);
  After(20);
  After(20);
  After(20);  // expired
  EXPECT_EQ(mManager->NumAnims(), 0u);
  EXPECT_EQ(tasks->GetIdleWait(), TTask::kNotDue);
}

TEST_F(AnimManagerTest, AnEffectWaitsWhileAnotherModalCoversItsScreen) {
  bool gone = false;
  auto* effect = new LoggingEffect(100, &gone);
  mManager->AdoptAnim(effect);
  After(20);
  ProbeModal* cover = Push("cover", TRect(0, 0, 100, 100));
  for (int i = 0; i < 50; ++i) After(20);
  EXPECT_FALSE(gone);
  EXPECT_EQ(effect->Log().substr(0, 12), "20 20 20 20 ");  // it still moves on real time
  Manager()->PopModal(cover->GetName());
  // The effect may be deleted in one of these passes, so its log had to be read before them.
  for (int i = 0; i < 10 && !gone; ++i) After(20);
  EXPECT_TRUE(gone);
}

TEST_F(AnimManagerTest, OrphanedEffectsGoBackToTheCaller) {
  auto effect = std::make_unique<LoggingEffect>(10000);
  LoggingEffect other(10000);
  // The manager now owns an effect that the unique_ptr also holds, so OrphanAnim must succeed
  // before the test ends or it would be deleted twice.
  mManager->AdoptAnim(effect.get());
  EXPECT_FALSE(mManager->OrphanAnim(&other));
  EXPECT_EQ(mManager->NumAnims(), 1u);
  EXPECT_TRUE(mManager->OrphanAnim(effect.get()));
  EXPECT_FALSE(mManager->Holds(effect.get()));
  After(20);
  EXPECT_EQ(effect->Log(), "");  // no longer updated
}

TEST_F(AnimManagerTest, DestroyingTheManagerDeletesItsEffectsAndEndsItsTask) {
  bool gone = false;
  mManager->AdoptAnim(new LoggingEffect(10000, &gone));
  // The watcher does not keep the manager alive: the reset below still destroys it, and Animate
  // then answers false.
  KAnimManagerTask watcher(mManager);
  EXPECT_TRUE(watcher.Animate());
  mManager.reset();
  EXPECT_TRUE(gone);
  EXPECT_FALSE(watcher.Animate());
  After(20);  // the manager's own task ends here
}

}  // namespace
