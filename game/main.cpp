#include "core/buildinfo.h"
#include "core/event.h"
#include "platform/hollowmarexec.h"
#include "platform/platform.h"
#include "window/windowmanager.h"

namespace {

constexpr int32_t kEscape = 27;

// Until the game's own start-up exists: an empty screen that ends on the window's close or Escape.
void Main(TPlatform* platform, const char*) {
  platform->SetDisplay(800, 600, false);
  TEvent event;
  for (;;) {
    platform->GetEvent(&event);
    if (event.type == TEvent::kEventQuit || event.type == 3) return;
    if (event.type == TEvent::kEventKeyDown && event.data == kEscape) platform->Exit(0);
    platform->GetWindowManager()->HandleEvent(&event);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TPlatform::SetConfig(TPlatform::kPublisherName, buildinfo::kPublisher);
  HollowmarExec(argc, argv, Main, false);
  return 0;
}
