#pragma once

#include "toolkit/window/bouncewindow.h"

class RDangerZone;
class RDZResult;
class RDZEndLevel;
TWindow* RDZEndLevelDynamicCreate();

// The result screen of a finished danger zone, made by "scripts/dangerzoneendlevel.lua" over the game
// ("dangerzone_game" under its grandparent). Once built it shows the score against the goal and the
// level's power-up, records the game in the player's saved values, and on a win gives the power-up and
// counts the win toward the kitchen's achievement; a loss crosses the power-up out and says why.
class RDZEndLevel : public RBounceWindow {
  HM_CREATABLE_WINDOW(RDZEndLevel, RBounceWindow)

 public:
  void PostChildrenInit(TWindowStyle& style) override;

  RDangerZone* GetGame() const { return mGame; }

 private:
  void ShowLoss(const RDZResult& result);
  void ShowWin(int powerup);

  RDangerZone* mGame = nullptr;
};
