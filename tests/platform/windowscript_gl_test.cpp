#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/event.h"
#include "platform/hollowmarexec.h"
#include "platform/platform.h"
#include "support/filesandbox.h"
#include "support/luaglobal.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

namespace {

std::function<void(TPlatform*)> gMain;

void TestMain(TPlatform* platform, const char*) {
  gMain(platform);
}

void PushButton(Uint32 type, const TPoint& point) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = point.x;
  event.button.y = point.y;
  SDL_PushEvent(&event);
}

// The screen flow of a game through the engine's entry: its main loop script opens a dialog from a
// screen file and waits for it; a click on the dialog's close button reaches it through the system's
// event queue, and DoModal gives back the button's name, which the loop hands on before it quits.
TEST(GLWindowScriptEngineTest, MainLoopScriptGetsTheCloseButtonsNameFromDoModal) {
  FileSandbox files;
  files.Write("assets/scripts/mainloop.lua",
              "return function()\n"
              "  result = DoModal('scripts/dialog.lua')\n"
              "  PostMessage(CreateNamedMessage(kQuitNow, 'done'))\n"
              "  WaitForMessage()\n"
              "end\n");
  files.Write("assets/scripts/dialog.lua",
              "MakeDialog { name = 'question',\n"
              "  Button { name = 'close', x = kCenter, y = kMax - 50, w = 100, h = 40, close = true } }\n");
  std::string result;
  gMain = [&](TPlatform* platform) {
    files.Rescan();
    platform->SetDisplay(800, 600, false);
    TWindowManager* manager = platform->GetWindowManager();
    ASSERT_TRUE(manager->RunScript(manager->GetScreen(), "scripts/mainloop.lua"));
    TWindow* close = manager->GetTopModalWindow()->GetChildWindow("close", -1);
    ASSERT_NE(close, nullptr);
    TRect rect;
    close->GetWindowRect(&rect);
    EXPECT_EQ(rect, TRect(350, 550, 450, 590));  // centred, its top 50 above the bottom
    const TPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PushButton(SDL_MOUSEBUTTONDOWN, centre);
    PushButton(SDL_MOUSEBUTTONUP, centre);
    TEvent event;
    for (int i = 0; i < 1000; ++i) {
      platform->GetEvent(&event);
      if (event.type == TEvent::kEventQuit) break;
      manager->HandleEvent(&event);
    }
    EXPECT_EQ(event.type, TEvent::kEventQuit);
    result = LuaGlobalText(manager->GetScript()->GetState(), "result");
  };
  char program[] = "game";
  char* argv[] = {program};
  HollowmarExec(1, argv, TestMain, false);
  gMain = nullptr;
  EXPECT_EQ(result, "close");
}

}  // namespace
