/*
 * Keeps the player's power-up counts and runs the power-ups that are started. Counts are single
 * bytes in a saved block of the player's state, while the active flags are members of the manager.
 * Activating a power-up sets its flag and leaves a task behind that clears it again. Spatula time
 * also holds the level's clock still through a second task and shows an effect, both tied to the
 * level window live at the start. The tasks look the manager up when they run, so they may outlive
 * it.
 */
#include "game/powerup/powerupmanager.h"

#include "game/level/tolvash.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "task/clock.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/particle/luaparticlesystem.h"
#include "toolkit/state/binaryblock.h"
#include "toolkit/state/state.h"
#include "xml/stringtable.h"

RPowerupManager* RPowerupManager::gPowerupManager = nullptr;

namespace {

const char* const kCountKey = "kx_powerups";
// Cook master's, spatula time's and secret spices' icons and descriptions.
const char* const kIcons[] = {"gfx/powerup_icon_01", "gfx/powerup_icon_02", "gfx/powerup_icon_03"};
// Indexed like kIcons, though the keys are numbered differently: the first entry pairs icon 01
// with description 03.
const char* const kDescriptions[] = {"powerup_03_description", "powerup_01_description",
                                     "powerup_02_description"};

bool IsPowerup(int powerup) {
  return powerup >= 0 && powerup < RPowerupManager::kNumPowerups;
}

int TableIndex(RPowerupManager::EPowerup powerup) {
  return IsPowerup(powerup) ? powerup : RPowerupManager::eCookMaster;
}

}  // namespace

RPowerupManager* RPowerupManager::CreatePowerupManager() {
  DeletePowerupManager();
  gPowerupManager = new RPowerupManager;
  return gPowerupManager;
}

void RPowerupManager::DeletePowerupManager() {
  delete gPowerupManager;
  gPowerupManager = nullptr;
}

RPowerupManager::RPowerupManager() {
  for (int powerup = 0; powerup < kNumPowerups; ++powerup) mActive[EPowerup(powerup)] = false;
}

RPowerupManager::~RPowerupManager() {
  // The effect holds the address of mSpatulaEffect, which is about to go.
  RemoveSpatulaEffect();
}

VBinaryBlock* RPowerupManager::CountBlock(EPowerup powerup) {
  TSettings* settings = TSettings::GetInstance();
  RState* state = settings ? settings->GetState() : nullptr;
  VBinaryBlock* block = state ? state->GetBinaryBlock(kCountKey) : nullptr;
  // Null also for a number out of range or past the block's end, so callers can index the block
  // with no check of their own.
  return block && IsPowerup(powerup) && powerup < block->GetSize() ? block : nullptr;
}

int RPowerupManager::GetNumberOf(EPowerup powerup) const {
  const VBinaryBlock* block = CountBlock(powerup);
  return block ? static_cast<signed char>(block->Get(powerup)) : 0;
}

void RPowerupManager::GivePowerup(EPowerup powerup) {
  VBinaryBlock* block = CountBlock(powerup);
  if (!block) return;
  const int count = static_cast<signed char>(block->Get(powerup));
  // A signed byte: a count at its top stays there rather than turning negative.
  if (count >= 127) return;
  block->Set(char(count + 1), powerup, 1);
  block->Save();
}

void RPowerupManager::TakePowerup(EPowerup powerup) {
  VBinaryBlock* block = CountBlock(powerup);
  const int count = block ? static_cast<signed char>(block->Get(powerup)) : 0;
  if (count <= 0) return;
  block->Set(char(count - 1), powerup, 1);
  block->Save();
}

bool RPowerupManager::IsPowerupActive(EPowerup powerup) const {
  const auto active = mActive.find(powerup);
  return active != mActive.end() && active->second;
}

bool RPowerupManager::ActivatePowerup(EPowerup powerup) {
  if (!IsPowerup(powerup) || mActive[powerup]) return false;
  mActive[powerup] = true;
  TPlatform* platform = TPlatform::GetInstance();
  // Spatula time stays active for its full length; the flag of the others drops once the delay of
  // 1 is over.
  platform->AdoptTask(new RPowerupTask(powerup == eSpatulaTime ? kSpatulaTimeMs : 1, powerup));
  if (powerup == eSpatulaTime) StartSpatulaTime();
  return true;
}

bool RPowerupManager::StartPowerup(EPowerup powerup) {
  // Activation comes before the taking, so a refused start costs nothing: with 3 owned and spatula
  // time still running, the count stays at 3.
  if (GetNumberOf(powerup) < 1 || !ActivatePowerup(powerup)) return false;
  TakePowerup(powerup);
  return true;
}

void RPowerupManager::StartSpatulaTime() {
  RemoveSpatulaEffect();
  RTolvash* level = RTolvash::gTolvash;
  mHeldLevel = level;
  mHeldClock = level ? level->mClock : nullptr;
  if (mHeldClock) {
    mHeldTime = mHeldClock->GetTime();
    TPlatform::GetInstance()->AdoptTask(new RSpatulaHoldTask);
  }
  // An effect is only made where it can be shown.
  if (!level || !level->mAnimManager) return;
  auto* effect = new KParticle::KLuaParticleSystem(kSpatulaEffectLifetime);
  effect->Init("particles/spatulatime.lua");
  effect->SetHandle(&mSpatulaEffect);
  mSpatulaEffect = effect;
  level->mAnimManager->AdoptAnim(effect);
}

bool RPowerupManager::HoldLevelClock() {
  // The hold ends with the power-up, or when the held level window is no longer the live one.
  // Until then each run undoes the clock's advance: held at 5000 and now at 5016, it goes back to
  // 5000, while at 4000 the difference is -1000 and it is left alone.
  if (!mActive[eSpatulaTime] || !mHeldClock || RTolvash::gTolvash != mHeldLevel) {
    mHeldLevel = nullptr;
    mHeldClock = nullptr;
    return false;
  }
  // Signed: a clock set back by someone else is left where it is.
  if (int32_t(mHeldClock->GetTime() - mHeldTime) > 0) mHeldClock->SetTime(mHeldTime);
  return true;
}

void RPowerupManager::RemoveSpatulaEffect() {
  KParticle::KLuaParticleSystem* effect = mSpatulaEffect;
  if (!effect) return;
  // The handle is set, so the effect lives, held by the manager that adopted it.
  effect->SetHandle(nullptr);
  mSpatulaEffect = nullptr;
  RTolvash* level = RTolvash::gTolvash;
  // The effect is deleted here only if the manager gave it up; otherwise it is not ours to delete.
  if (level && level->mAnimManager && level->mAnimManager->OrphanAnim(effect)) delete effect;
}

std::shared_ptr<TTexture> RPowerupManager::GetPowerupIcon(EPowerup powerup) {
  return TTexture::Get(GetPowerupIconName(powerup), 0);
}

str RPowerupManager::GetPowerupIconName(EPowerup powerup) {
  return kIcons[TableIndex(powerup)];
}

str RPowerupManager::GetPowerupDescription(EPowerup powerup) {
  return TPlatform::GetInstance()->GetStringTable()->GetString(kDescriptions[TableIndex(powerup)]);
}

RPowerupTask::RPowerupTask(uint32_t delay, RPowerupManager::EPowerup powerup) : mPowerup(powerup) {
  SetDelay(delay, true, true, false);
}

bool RPowerupTask::Animate() {
  RPowerupManager* manager = RPowerupManager::GetInstance();
  if (!manager) return false;
  if (mPowerup == RPowerupManager::eSpatulaTime) manager->RemoveSpatulaEffect();
  // Clearing the flag also frees the level's clock: HoldLevelClock sees it on its next run and
  // ends its task.
  manager->mActive[mPowerup] = false;
  return false;
}

RSpatulaHoldTask::RSpatulaHoldTask() {
  SetDelay(1, true, true, false);
}

bool RSpatulaHoldTask::Animate() {
  RPowerupManager* manager = RPowerupManager::GetInstance();
  return manager && manager->HoldLevelClock();
}
