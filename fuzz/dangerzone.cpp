// Danger-zone level files, read as the game reads the file of a game.
#include "fuzzfiles.h"
#include "game/dangerzone/dangerzonesettings.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InputFile file(RDangerZoneSettings::LevelFileName(3).c_str(), data, size);
  RDangerZoneSettings settings;
  if (settings.ParseLevel(3)) {
    Require(settings.TotalMilliseconds() > 0 && settings.mGoal > 0, "an accepted game has %d ms and goal %d",
            settings.TotalMilliseconds(), settings.mGoal);
  }
  return 0;
}
