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

namespace {

// Hands the platform's events to its window manager, at most 1,000 of them, until one is the quit event
// (kept from the manager) or the condition holds after one; true when it holds.
bool HandleEventsUntil(TPlatform* platform, const std::function<bool(const TEvent&)>& holds) {
  TEvent event;
  for (int i = 0; i < 1000; ++i) {
    platform->GetEvent(&event);
    if (event.type != TEvent::kEventQuit) platform->GetWindowManager()->HandleEvent(&event);
    if (holds(event)) return true;
    if (event.type == TEvent::kEventQuit) return false;
  }
  return false;
}

}  // namespace

bool HandleEventsUntilQuit(TPlatform* platform) {
  return HandleEventsUntil(platform, [](const TEvent& event) { return event.type == TEvent::kEventQuit; });
}

bool HandleEventsUntilShown(TPlatform* platform) {
  TWindowManager* manager = platform->GetWindowManager();
  manager->InvalidateScreen();
  if (!HandleEventsUntil(platform, [manager](const TEvent&) { return manager->IsTopShown(); })) return false;
  // What comes in the millisecond the frame was shown counts as made before it, on either of the clocks
  // that tick a millisecond apart.
  const uint32_t shown = TPlatform::Timer();
  while (TPlatform::Timer() - shown < 2) SDL_Delay(1);
  return true;
}
