#include <cstring>

#include "game/shell/gamemain.h"
#include "game/shell/settings.h"
#include "platform/hollowmarexec.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  BrightfoldInit();
  // For developers and tests: keep the display in a window whatever the player stored.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--windowed") == 0) TPlatform::SetConfig(TSettings::kWindowedKey, "1");
  return HollowmarExec(argc, argv, Main, false);
}
