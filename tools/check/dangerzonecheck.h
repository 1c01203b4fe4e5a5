#pragma once

#include "datacheck.h"

// The fourteen danger-zone games (levels/dangerzone/level01.xml to level14.xml), read with the game's own
// reader: each can be played (a time limit and a goal above 0), gives power-up 0, 1 or 2, and names its
// danger slots once each, inside the 8-by-8 board that the inspector's places are laid out around.
class TDangerZoneCheck : public TCheck {
 public:
  static constexpr int kGames = 14;
  void Run(TDataCheck& data) override;
};
