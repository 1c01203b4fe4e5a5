/*
 * Reads each danger-zone file with the game's reader, reports one that cannot be played, and then
 * looks for repeated danger slots.
 */
#include "dangerzonecheck.h"

#include <algorithm>

#include "game/dangerzone/dangerzonesettings.h"

void TDangerZoneCheck::Run(TDataCheck& data) {
  for (int game = 1; game <= kGames; ++game) {
    // Game 1 asks for the file of level 3, and game 14 for that of level 42.
    const std::string name = RDangerZoneSettings::LevelFileName(game * 3).c_str();
    if (!data.Exists(name)) continue;  // the reference check reports it
    RDangerZoneSettings settings;
    if (!settings.ParseFile(name.c_str())) {
      const str fault = settings.Fault();
      data.Problem(name, "is not a danger zone that can be played: " +
                             std::string(fault.empty() ? "it holds none" : fault.c_str()));
    }
    const std::vector<RMatch3Slot>& slots = settings.mSlots;
    for (auto slot = slots.begin(); slot != slots.end(); ++slot) {
      const std::string cell = std::to_string(slot->x) + "," + std::to_string(slot->y);
      // Only the slots before this one are searched, so a cell named three times is reported
      // twice.
      if (std::find(slots.begin(), slot, *slot) != slot)
        data.Problem(name, "names danger slot " + cell + " twice");
    }
  }
}
