// Danger-zone level files, read as the game reads the file of a game.
#include "fuzzfiles.h"
#include "game/dangerzone/dangerzonesettings.h"
#include "game/dangerzone/match3board.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The level number in this name must match the one given to ParseLevel, and the object must live
  // through that call, since its destructor withdraws the file.
  const InputFile file(RDangerZoneSettings::LevelFileName(3).c_str(), data, size);
  RDangerZoneSettings settings;
  if (settings.ParseLevel(3)) {
    Require(settings.TotalMilliseconds() > 0 && settings.mGoal > 0, "an accepted game has %d ms and goal %d",
            settings.TotalMilliseconds(), settings.mGoal);
    Require(settings.mPowerup >= 0 && settings.mPowerup <= 2, "an accepted game gives power-up %d",
            settings.mPowerup);
    // Cells count from 0, so a slot equal to kDefaultGridSize in either direction is already off
    // the board.
    for (const RMatch3Slot& s : settings.mSlots) {
      Require(s.x < RMatch3Board::kDefaultGridSize && s.y < RMatch3Board::kDefaultGridSize,
              "an accepted game has a danger slot at %u,%u", s.x, s.y);
    }
  }
  return 0;
}
