#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include "core/closing.h"
#include "platform/platform.h"
#include "script/luabind.h"
#include "script/runbudget.h"
#include "script/runwatch.h"
#include "support/deadline.h"
#include "support/enginerun.h"
#include "support/filesandbox.h"
#include "support/luaglobal.h"
#include "support/xdisplay.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

namespace {

// The screen flow of a game through the engine's entry: its main loop script opens a dialog from a
// screen file and waits for it; a click on the dialog's close button, once a frame shows it, reaches it
// through the system's event queue, and DoModal gives back the button's name, which the loop hands on before
// it quits.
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
  RunEngine([&](TPlatform* platform) {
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
    ASSERT_TRUE(HandleEventsUntilShown(platform));
    PushLeftButton(SDL_MOUSEBUTTONDOWN, centre);
    PushLeftButton(SDL_MOUSEBUTTONUP, centre);
    EXPECT_TRUE(HandleEventsUntilQuit(platform));
    result = LuaGlobalText(manager->GetScript()->GetState(), "result");
  });
  EXPECT_EQ(result, "close");
}

// What asks the game to close while a script runs: each is done by the script's first call, so that it
// comes during the run.
void PushClose() {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
}
void Interrupt() {
  std::raise(SIGINT);
}
void Terminate() {
  std::raise(SIGTERM);
}

// The processor time of this thread: how long a script ran, whatever else the machine did meanwhile.
double ThreadProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A quit signal or the window's close button stops a script that runs, however long it may run, and the
// event loop still hears the request.
TEST(GLWindowScriptEngineTest, AQuitSignalOrTheCloseButtonStopsAScriptThatRuns) {
  const struct {
    const char* what;
    void (*ask)();
  } rows[] = {{"the close button", &PushClose}, {"SIGINT", &Interrupt}, {"SIGTERM", &Terminate}};
  FileSandbox files;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RunEngine([&](TPlatform* platform) {
      platform->SetDisplay(800, 600, false);
      TScript* script = platform->GetWindowManager()->GetScript();
      hmLua::RegisterGlobal(script->GetState(), "AskToClose", row.ask);
      TRunBudget::SetLimit(60000);
      testing::internal::CaptureStderr();
      const double start = ThreadProcessorSeconds();
      script->DoLuaString("AskToClose()\nwhile true do end");
      const double seconds = ThreadProcessorSeconds() - start;
      TRunBudget::SetLimit(0);
      EXPECT_THAT(testing::internal::GetCapturedStderr(),
                  testing::HasSubstr("]:2: stopped: the game is closing"));
      EXPECT_LT(seconds, 2.0);
      EXPECT_TRUE(HandleEventsUntilQuit(platform));
    });
  }
}

// A quit signal, or the window's close button as the platform's close watch hears it, stops a script that
// runs by itself, at its next instruction: the script watch need not look, nor even run.
TEST(GLWindowScriptEngineTest, AQuitSignalOrTheCloseButtonStopsAScriptThatRunsWithoutTheScriptWatch) {
  static XDisplay sServer;
  ASSERT_TRUE(sServer.IsOpen());
  static unsigned long sWindow = 0;
  const struct {
    const char* what;
    void (*ask)();
  } rows[] = {
      {"the close button", [] { sServer.Close(sWindow); }}, {"SIGINT", &Interrupt}, {"SIGTERM", &Terminate}};
  FileSandbox files;
  const Deadline deadline("A script that runs while the game is asked to close", std::chrono::minutes(3));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RunEngine([&](TPlatform* platform) {
      platform->SetDisplay(800, 600, false);
      const std::vector<unsigned long> windows = sServer.WindowsOfOnceShown(getpid());
      ASSERT_EQ(windows.size(), 1u);
      sWindow = windows.front();
      TScript* script = platform->GetWindowManager()->GetScript();
      hmLua::RegisterGlobal(script->GetState(), "AskToClose", row.ask);
      hmLua::RegisterGlobal(script->GetState(), "StopTheWatch", &TRunWatch::Stop);
      TRunBudget::SetLimit(60000);
      testing::internal::CaptureStderr();
      script->DoLuaString("StopTheWatch()\nAskToClose()\nwhile true do end");
      TRunBudget::SetLimit(0);
      EXPECT_THAT(testing::internal::GetCapturedStderr(),
                  testing::HasSubstr("]:3: stopped: the game is closing"));
      EXPECT_TRUE(HandleEventsUntilQuit(platform));
    });
  }
}

// A quit signal is known at once on every thread, before the event loop pumps SDL's quit event, which it
// still hears; the next game starts afresh.
TEST(GLWindowScriptEngineTest, AQuitSignalIsKnownAtOnceEverywhere) {
  FileSandbox files;
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    RunEngine([&](TPlatform* platform) {
      EXPECT_FALSE(TClosing::IsAsked());
      std::raise(signal);
      EXPECT_TRUE(TClosing::IsAsked());
      EXPECT_TRUE(HandleEventsUntilQuit(platform));
    });
    EXPECT_FALSE(TClosing::IsAsked());
  }
}

}  // namespace
