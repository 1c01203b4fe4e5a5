#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "task/animtask.h"
#include "task/clock.h"

namespace KParticle {

class KAnimManager;
class KLuaParticleSystem;

// Updates its manager every 20 ms on the platform timer while the manager exists, then ends.
class KAnimManagerTask : public TAnimTask {
  HM_CLASS(KAnimManagerTask, TAnimTask)

 public:
  explicit KAnimManagerTask(const std::shared_ptr<KAnimManager>& manager);
  bool Animate() override;
  // A manager without effects has nothing to update.
  uint32_t GetIdleWait() const override;

 private:
  std::weak_ptr<KAnimManager> mManager;
};

// The running particle effects of one screen, owned here from AdoptAnim until they expire: each lives
// its lifetime on the clock of the modal window that was on top when the manager was made (so effects
// wait while another modal covers the screen) and moves on real time. The screen holds the manager and
// calls Draw while it draws; the manager must not outlive that modal window.
class KAnimManager {
 public:
  // A manager whose task is in the platform's task list.
  static std::shared_ptr<KAnimManager> Create();
  ~KAnimManager();
  KAnimManager(const KAnimManager&) = delete;
  KAnimManager& operator=(const KAnimManager&) = delete;

  // The manager owns the system from now on; its lifetime counts from now on the modal clock.
  void AdoptAnim(KLuaParticleSystem* system);
  // Gives the system back to the caller; false when the manager does not hold it.
  bool OrphanAnim(KLuaParticleSystem* system);
  // Draws every system at its position, in adoption order.
  void Draw();
  // One update: moves every system and deletes the expired ones. Always true.
  bool Animate();

  bool Holds(const KLuaParticleSystem* system) const;
  size_t NumAnims() const { return mSystems.size(); }

 private:
  KAnimManager();

  KAnimManagerTask* mTask = nullptr;  // the platform's task list owns it
  std::vector<std::unique_ptr<KLuaParticleSystem>> mSystems;
  TClock mOwnClock;
  TClock* mModalClock;  // the own clock when no modal window was up
  uint32_t mLastModalTime;
  uint32_t mLastOwnTime;
};

}  // namespace KParticle
