#include "dangerzonecheck.h"

#include <algorithm>

#include "game/dangerzone/dangerzonesettings.h"

void TDangerZoneCheck::Run(TDataCheck& data) {
  for (int game = 1; game <= kGames; ++game) {
    const std::string name = RDangerZoneSettings::LevelFileName(game * 3).c_str();
    if (!data.Exists(name)) continue;  // the reference check reports it
    RDangerZoneSettings settings;
    if (!settings.ParseFile(name.c_str())) {
      data.Problem(name, "is not a danger zone that can be played: it needs a time limit and a goal above 0");
    }
    if (settings.mPowerup < 0 || settings.mPowerup > 2) {
      data.Problem(name, "gives power-up " + std::to_string(settings.mPowerup) + ", not 0, 1 or 2");
    }
    const std::vector<RMatch3Slot>& slots = settings.mSlots;
    for (auto slot = slots.begin(); slot != slots.end(); ++slot) {
      const std::string cell = std::to_string(slot->x) + "," + std::to_string(slot->y);
      if (slot->x >= 8 || slot->y >= 8) data.Problem(name, "has danger slot " + cell + " outside the board");
      if (std::find(slots.begin(), slot, *slot) != slot)
        data.Problem(name, "names danger slot " + cell + " twice");
    }
  }
}
