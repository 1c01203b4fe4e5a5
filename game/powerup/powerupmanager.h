#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/str.h"
#include "task/animtask.h"

class RTolvash;
class TClock;
class TTexture;
class VBinaryBlock;
namespace KParticle {
class KLuaParticleSystem;
}

// The player's power-ups: the counts in the current player's saved bytes "kx_powerups" (one signed byte
// per power-up), which of them run now, and spatula time's effect and hold on the level's clock. One
// for the whole run of the program, made by the game's start-up.
class RPowerupManager {
 public:
  // Of a fixed type: a value read from a file or a script may lie outside the three and is refused
  // where it is used.
  enum EPowerup : int { eCookMaster = 0, eSpatulaTime = 1, eSecretSpices = 2 };
  static constexpr int kNumPowerups = 3;
  static constexpr uint32_t kSpatulaTimeMs = 15000;
  // The effect lasts until it is removed.
  static constexpr uint32_t kSpatulaEffectLifetime = 2147483648u;

  static RPowerupManager* CreatePowerupManager();
  static void DeletePowerupManager();
  static RPowerupManager* GetInstance() { return gPowerupManager; }

  ~RPowerupManager();
  RPowerupManager(const RPowerupManager&) = delete;
  RPowerupManager& operator=(const RPowerupManager&) = delete;

  // The count; 0 without a saved byte for the power-up (no player, a missing or short block, a value
  // outside the three).
  int GetNumberOf(EPowerup powerup) const;
  // One more (or one fewer, never below 0), stored at once. Nothing without a saved byte.
  void GivePowerup(EPowerup powerup);
  void TakePowerup(EPowerup powerup);

  bool IsPowerupActive(EPowerup powerup) const;
  // Runs the power-up: spatula time for 15 s of platform time, holding the level window's clock and
  // showing its effect on the level; the others for about one tick. False while it runs already.
  bool ActivatePowerup(EPowerup powerup);
  // A press of a power-up's button: when the player has one and it is not running, activates it and
  // takes one. False (nothing changes) otherwise.
  bool StartPowerup(EPowerup powerup);
  // Takes spatula time's effect off the level window and deletes it.
  void RemoveSpatulaEffect();
  // The running effect, or null.
  KParticle::KLuaParticleSystem* GetSpatulaEffect() const { return mSpatulaEffect; }

  // "gfx/powerup_icon_0N" and the label "powerup_0N_description"; cook master's for unknown values.
  static std::shared_ptr<TTexture> GetPowerupIcon(EPowerup powerup);
  static str GetPowerupIconName(EPowerup powerup);
  static str GetPowerupDescription(EPowerup powerup);

 private:
  friend class RPowerupTask;
  friend class RSpatulaHoldTask;

  RPowerupManager();
  // The saved byte's block when the power-up has one.
  static VBinaryBlock* CountBlock(EPowerup powerup);
  void StartSpatulaTime();
  // Keeps the held clock at its reading from the start of spatula time; false once the hold is over.
  bool HoldLevelClock();

  static RPowerupManager* gPowerupManager;

  std::map<EPowerup, bool> mActive;
  // Owned by the level window's effect manager, which may delete it: the effect clears this handle.
  KParticle::KLuaParticleSystem* mSpatulaEffect = nullptr;
  // Spatula time's hold: the level window whose clock stands at mHeldTime, or null.
  RTolvash* mHeldLevel = nullptr;
  TClock* mHeldClock = nullptr;
  uint32_t mHeldTime = 0;
};

// Ends a power-up's run once its time has passed on the platform timer (so spatula time ends although
// the level's clock stands still): at its first run it clears the power-up's active flag, for spatula
// time after taking the effect away.
class RPowerupTask : public TAnimTask {
  HM_CLASS(RPowerupTask, TAnimTask)

 public:
  RPowerupTask(uint32_t delay, RPowerupManager::EPowerup powerup);
  bool Animate() override;

 private:
  RPowerupManager::EPowerup mPowerup;
};

// Holds the level window's clock on every pass of the platform's tasks while spatula time runs. The
// platform's tasks run before the screen's, so every window of the level sees the clock stand still.
class RSpatulaHoldTask : public TAnimTask {
  HM_CLASS(RSpatulaHoldTask, TAnimTask)

 public:
  RSpatulaHoldTask();
  bool Animate() override;
};
