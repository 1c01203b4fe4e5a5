#include "support/enginerun.h"

#include <SDL.h>

#include <utility>

#include "core/event.h"
#include "core/rect.h"
#include "platform/hollowmarexec.h"
#include "platform/platform.h"
#include "window/windowmanager.h"

namespace {

std::function<void(TPlatform*)> gMain;

void TestMain(TPlatform* platform, const char*) {
  gMain(platform);
}

}  // namespace

void RunEngine(std::function<void(TPlatform*)> main) {
  char program[] = "game";
  char* argv[] = {program};
  gMain = std::move(main);
  HollowmarExec(1, argv, TestMain, false);
  gMain = nullptr;
}

void PushLeftButton(uint32_t type, const TPoint& point) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = point.x;
  event.button.y = point.y;
  SDL_PushEvent(&event);
}

bool HandleEventsUntilQuit(TPlatform* platform) {
  TEvent event;
  for (int i = 0; i < 1000; ++i) {
    platform->GetEvent(&event);
    if (event.type == TEvent::kEventQuit) return true;
    platform->GetWindowManager()->HandleEvent(&event);
  }
  return false;
}
