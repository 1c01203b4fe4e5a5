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
  RDangerZone* zone = FindGame();
  if (!zone || !zone->GetGame()) {
    // Nothing to show or to give: no game was played under this screen.
    WriteDbg("DANGERZONE END: Game Not Found!");
    return;
  }
  if (!zone->mResult.recorded) {
    // Built before the game is over: the game's own end decides and records, and asks for its screen.
    WriteDbg("DANGERZONE END: the game is not over");
    return;
  }
  const RDangerZoneBoard& game = *zone->GetGame();
  const RDZResult& result = zone->mResult.verdict;
  const auto powerup = RPowerupManager::EPowerup(zone->GetSettings().mPowerup);
  SetTextText("dangerzone_results_score",
              str::getFormatted("<outline color='FFFFFF' size='2'>%d / %d</outline>", game.GetTotal(),
                                game.GetGoal()));
  SetImageTexture("dangerzone_powerup_icon", RPowerupManager::GetPowerupIcon(powerup), 1, false);
  SetTextText("dangerzone_results_powerupbody", RPowerupManager::GetPowerupDescription(powerup));
  SetTextPadding("dangerzone_results_powerupbody", -2);
  ShowVerdict(result);
  PlaySound(result.Sound());
  if (!result.IsWin()) return;
  // Announced once, by the first screen.
  const int earned = std::exchange(zone->mResult.toAnnounce, -1);
  RAchievementManager* achievements = RAchievementManager::GetInstance();
  if (earned >= 0 && achievements) achievements->ShowPopup(RAchievementManager::EAchievement(earned));
}

RDangerZone* RDZEndLevel::FindGame() const {
  // Each box of the stack lies inside the one below it: the game is under the nearest box that holds one,
  // however many boxes opened over it before this screen (the pause, when Escape came as the game ended).
  for (TWindow* below = GetParent(); below; below = below->GetParent()) {
    if (auto* game = TWindow::GetCast<RDangerZone>(below->GetChildWindow("dangerzone_game", -1))) return game;
  }
  return nullptr;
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

void RDZEndLevel::ShowVerdict(const RDZResult& result) {
  const bool won = result.IsWin();
  const char* heading = won ? "dangerzone_results_pass" : "dangerzone_results_fail";
  SetImageTexture("dangerzone_passfail", won ? "gfx/dangerzone_end_pass" : "gfx/dangerzone_end_fail", 1,
                  false);
  SetTextLabel("dangerzone_results_shadow", heading);
  SetTextLabel("dangerzone_results", heading);
  SetImageTexture("dangerzone_results_inspector",
                  won ? "gfx/inspector_right_happy" : "gfx/inspector_right_sad", 1, false);
  SetTextLabel("dangerzone_results_powerupheader",
               won ? "dangerzone_results_powerupwin" : "dangerzone_results_powerupfail");
  if (!won) {
    SetTextLabel("dangerzone_results_powerupbody", result.LossLabel());
    EnableChild("dangerzone_results_x");
  }
  EnableChild("dangerzone_results_verdict");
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
