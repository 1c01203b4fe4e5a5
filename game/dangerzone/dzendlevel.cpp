#include "game/dangerzone/dzendlevel.h"

#include <utility>

#include "core/debug.h"
#include "game/achievement/achievementmanager.h"
#include "game/dangerzone/dangerzone.h"
#include "game/dangerzone/dzresult.h"
#include "game/level/tolvash.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/settings.h"
#include "prefs/prefs.h"
#include "render/texture.h"
#include "toolkit/sound/soundmanager.h"

namespace {

void PlaySound(const char* name) {
  if (VSoundManager* sound = VSoundManager::GetInstance()) sound->PlaySFX(name, false);
}

}  // namespace

TWindow* RDZEndLevelDynamicCreate() {
  return new RDZEndLevel;
}

void RDZEndLevel::PostChildrenInit(TWindowStyle& style) {
  RBounceWindow::PostChildrenInit(style);
  TWindow* parent = GetParent();
  TWindow* grandparent = parent ? parent->GetParent() : nullptr;
  mGame = grandparent ? TWindow::GetCast<RDangerZone>(grandparent->GetChildWindow("dangerzone_game", -1))
                      : nullptr;
  if (!mGame || !mGame->GetGame()) {
    // Nothing to show or to give: no game was played under this screen.
    WriteDbg("DANGERZONE END: Game Not Found!");
    return;
  }
  if (!mGame->mResult.recorded) {
    // Built before the game is over: the game's own end decides and records, and asks for its screen.
    WriteDbg("DANGERZONE END: the game is not over");
    return;
  }
  const RDangerZoneBoard& game = *mGame->GetGame();
  const RDZResult& result = mGame->mResult.verdict;
  const auto powerup = RPowerupManager::EPowerup(mGame->GetSettings().mPowerup);
  SetTextText("dangerzone_results_score",
              str::getFormatted("<outline color='FFFFFF' size='2'>%d / %d</outline>", game.GetTotal(),
                                game.GetGoal()));
  SetImageTexture("dangerzone_powerup_icon", RPowerupManager::GetPowerupIcon(powerup), 1, false);
  SetTextText("dangerzone_results_powerupbody", RPowerupManager::GetPowerupDescription(powerup));
  SetTextPadding("dangerzone_results_powerupbody", -2);
  PlaySound(result.Sound());
  if (!result.IsWin()) {
    ShowLoss(result);
    return;
  }
  // Announced once, by the first screen.
  const int earned = std::exchange(mGame->mResult.toAnnounce, -1);
  RAchievementManager* achievements = RAchievementManager::GetInstance();
  if (earned >= 0 && achievements) achievements->ShowPopup(RAchievementManager::EAchievement(earned));
}

void RDZEndLevel::RecordResult(RDangerZone& game) {
  const RDangerZoneBoard* board = game.GetGame();
  if (game.mResult.recorded || !board) return;
  game.mResult.recorded = true;
  game.mResult.verdict = RDZResult(board->GetTotal(), board->GetGoal(), board->GetLives());
  TSettings* settings = TSettings::GetInstance();
  RDZResult::RecordGame(settings ? settings->GetState() : nullptr, settings ? settings->GetPrefs() : nullptr);
  if (game.mResult.verdict.IsWin()) game.mResult.toAnnounce = GiveWin(game.GetSettings().mPowerup);
  // Not held to the end of the pass: the screen this pass builds may be the last thing the game does.
  TPrefs::WriteHeldSaves();
}

void RDZEndLevel::ShowLoss(const RDZResult& result) {
  SetImageTexture("dangerzone_passfail", "gfx/dangerzone_end_fail", 1, false);
  SetTextLabel("dangerzone_results_shadow", "dangerzone_results_fail");
  SetTextLabel("dangerzone_results", "dangerzone_results_fail");
  SetImageTexture("dangerzone_results_inspector", "gfx/inspector_right_sad", 1, false);
  SetTextLabel("dangerzone_results_powerupheader", "dangerzone_results_powerupfail");
  SetTextLabel("dangerzone_results_powerupbody", result.LossLabel());
  EnableChild("dangerzone_results_x");
}

int RDZEndLevel::GiveWin(int powerup) {
  if (RPowerupManager* powerups = RPowerupManager::GetInstance())
    powerups->GivePowerup(RPowerupManager::EPowerup(powerup));
  TSettings* settings = TSettings::GetInstance();
  RState* state = settings ? settings->GetState() : nullptr;
  if (!state) return -1;
  const int achievement = RDZResult::CountWin(*state, int(RTolvash::GetCurrentLocation()));
  RAchievementManager* achievements = RAchievementManager::GetInstance();
  const bool earned = achievement >= 0 && achievements &&
                      achievements->EarnAchievement(RAchievementManager::EAchievement(achievement), true);
  return earned ? achievement : -1;
}
