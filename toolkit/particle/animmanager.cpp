/*
 * Keeps a screen's particle effects moving and deletes them when their time is up. Create makes
 * the manager with a task that holds it weakly, so the task calls Animate while the manager exists
 * and ends afterwards. Age is measured on the modal clock, while movement normally follows the
 * manager's own clock.
 */
#include "toolkit/particle/animmanager.h"

#include <algorithm>

#include "platform/platform.h"
#include "toolkit/particle/luaparticlesystem.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace KParticle {

KAnimManagerTask::KAnimManagerTask(const std::shared_ptr<KAnimManager>& manager) : mManager(manager) {}

bool KAnimManagerTask::Animate() {
  // The lock also keeps the manager alive until its update has returned.
  const std::shared_ptr<KAnimManager> manager = mManager.lock();
  return manager && manager->Animate();
}

uint32_t KAnimManagerTask::GetIdleWait() const {
  const std::shared_ptr<KAnimManager> manager = mManager.lock();
  // A manager that is gone gets the normal wait, so that Animate still runs and ends the task.
  return manager && manager->NumAnims() == 0 ? kNotDue : TAnimTask::GetIdleWait();
}

std::shared_ptr<KAnimManager> KAnimManager::Create() {
  std::shared_ptr<KAnimManager> manager(new KAnimManager);
  // The task needs a shared pointer to the manager, which does not exist yet inside the
  // constructor.
  manager->mTask = new KAnimManagerTask(manager);
  manager->mTask->SetDelay(20, true, true, false);
  TPlatform::GetInstance()->AdoptTask(manager->mTask);
  return manager;
}

KAnimManager::KAnimManager() : mModalClock(&mOwnClock) {
  mOwnClock.Start();
  TWindowManager* windows = TWindowManager::GetInstance();
  if (TModalWindow* top = windows ? windows->GetTopModalWindow() : nullptr) mModalClock = top->GetClock();
  mLastModalTime = mModalClock->GetTime();
  mLastOwnTime = mOwnClock.GetTime();
}

KAnimManager::~KAnimManager() {
  for (const auto& system : mSystems) system->SetDone();
}

void KAnimManager::AdoptAnim(KLuaParticleSystem* system) {
  system->mStartTime = mModalClock->GetTime();
  mSystems.emplace_back(system);
}

bool KAnimManager::OrphanAnim(KLuaParticleSystem* system) {
  bool found = false;
  for (auto& held : mSystems) {
    if (held.get() == system) {
      // Released rather than erased, because erasing would delete the system. The null left behind
      // is removed below.
      held.release();
      found = true;
    }
  }
  mSystems.erase(std::remove(mSystems.begin(), mSystems.end(), nullptr), mSystems.end());
  return found;
}

bool KAnimManager::Holds(const KLuaParticleSystem* system) const {
  return std::any_of(mSystems.begin(), mSystems.end(),
                     [system](const auto& held) { return held.get() == system; });
}

void KAnimManager::Draw() {
  for (const auto& system : mSystems) system->Draw(system->mPosition);
}

bool KAnimManager::Animate() {
  mOwnClock.Start();
  if (mSystems.empty()) return true;
  if (TWindowManager* windows = TWindowManager::GetInstance()) windows->InvalidateScreen();
  const uint32_t modalNow = mModalClock->GetTime();
  const uint32_t ownNow = mOwnClock.GetTime();
  for (auto it = mSystems.begin(); it != mSystems.end();) {
    KLuaParticleSystem& system = **it;
    // A system adopted since the last update moves by the modal time since then, the rest by real time.
    const bool startedSince = system.mStartTime > mLastModalTime;
    // With the last update at 1000, adoption at 1010 and now at 1020, a new system moves by 10 ms,
    // not 20.
    system.Update(int(startedSince ? modalNow - system.mStartTime : ownNow - mLastOwnTime));
    // Compared with the previous update's time, so even a lifetime of 0 gets one update. The sum
    // is 64-bit because a long lifetime could wrap in 32.
    if (uint64_t(system.mStartTime) + system.mLifetime < mLastModalTime) {
      system.SetDone();
      // Erasing deletes the system, so the reference above is dead from here on.
      it = mSystems.erase(it);
    } else {
      ++it;
    }
  }
  mLastModalTime = modalNow;
  mLastOwnTime = ownNow;
  return true;
}

}  // namespace KParticle
