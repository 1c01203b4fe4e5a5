#pragma once

#include "toolkit/window/bouncewindow.h"

class RDangerZone;
class RDZResult;
class RDZEndLevel;
TWindow* RDZEndLevelDynamicCreate();

// The result screen of a finished danger zone, made by "scripts/dangerzoneendlevel.lua" over the game
// ("dangerzone_game" under the nearest box below it that holds one). The game's result is recorded the
// moment it is decided (RecordResult); the screen shows what was recorded and nothing else: it announces
// the achievement a win earned, gives the inspector's verdict and shows the score against the goal and
// the level's power-up, and a loss crosses the power-up out and says why. Without a recorded result it
// shows no verdict, no score and no power-up.
class RDZEndLevel : public RBounceWindow {
  HM_CREATABLE_WINDOW(RDZEndLevel, RBounceWindow)

 public:
  void PostChildrenInit(TWindowStyle& style) override;

  // The game under this screen, or null.
  RDangerZone* FindGame() const;

  // Records the game in the player's saved values and on a win gives the power-up and counts the win
  // toward the kitchen's achievement, all written to the disk before it returns; once per game.
  static void RecordResult(RDangerZone& game);

 private:
  // The verdict's pictures and words, hidden until then (the screen file's "dangerzone_results_verdict").
  void ShowVerdict(const RDZResult& result);
  // Gives the power-up and counts the win, earning the kitchen's achievement when the count reaches it;
  // all saved. The achievement to announce, or -1.
  static int GiveWin(int powerup);
};
