#include <benchmark/benchmark.h>

#include <memory>

#include "core/event.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "support/faketime.h"
#include "support/gltestdisplay.h"
#include "support/windowscriptfixture.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/window.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// A window that handles nothing, so every event travels the whole way: sideways, then up.
TWindow* NewWindow(int x, int y, int width, int height) {
  auto* window = new TWindow;
  window->SetWindowPos(x, y);
  window->SetWindowSize(width, height);
  return window;
}

// A screen-sized modal window holding `panels` panels in a grid, each with `perPanel` overlapping
// children: 1 + panels * (1 + perPanel) windows.
TModalWindow* NewScreen(int panels, int perPanel) {
  auto* modal = new TModalWindow;
  modal->SetWindowSize(kScreenWidth, kScreenHeight);
  const int columns = 5;
  const int panelWidth = kScreenWidth / columns;
  const int panelHeight = kScreenHeight / ((panels + columns - 1) / columns);
  for (int p = 0; p < panels; ++p) {
    TWindow* panel = NewWindow(p % columns * panelWidth, p / columns * panelHeight, panelWidth, panelHeight);
    modal->AdoptChild(panel, true);
    for (int c = 0; c < perPanel; ++c) {
      panel->AdoptChild(NewWindow(c * 3 % panelWidth, c * 5 % panelHeight, 40, 30), true);
    }
  }
  return modal;
}

// 500 windows under one screen; the pointer sweeps across it.
void BM_MouseMoveThrough500Windows(benchmark::State& state) {
  FakeTime time;
  TPlatform platform;
  TWindowManager* manager = platform.GetWindowManager();
  manager->PushModal(NewScreen(25, 19));
  TEvent event;
  event.type = TEvent::kEventMouseMove;
  int step = 0;
  for (auto _ : state) {
    event.x = step * 37 % kScreenWidth;
    event.y = step * 23 % kScreenHeight;
    ++step;
    manager->HandleEvent(&event);
  }
}
BENCHMARK(BM_MouseMoveThrough500Windows);

// Drawing the windows of three screens of 101 windows each inside one open frame: every window is
// clipped and given its viewport on a real display.
void BM_DrawThreeModalScreens(benchmark::State& state) {
  FakeTime time;
  TPlatform platform;
  GLTestDisplay display;
  if (!display.IsOpen()) {
    state.SkipWithError("no display to draw on (run under xvfb-run)");
    return;
  }
  TWindowManager* manager = platform.GetWindowManager();
  for (int i = 0; i < 3; ++i) manager->PushModal(NewScreen(10, 9));
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->BeginDraw(false);
  for (auto _ : state) manager->DrawLayer(TWindow::kDrawNormal);
  renderer->EndDraw(false);
}
BENCHMARK(BM_DrawThreeModalScreens);

// A million messages posted while no flow waits (a script that posts in a loop), delivered until the
// window script's queue holds them all: the passes of the event loop they take, with nothing else to do.
// Goal: well under a second.
void BM_MillionMessagesQueuedForTheScript(benchmark::State& state) {
  constexpr int kCount = 1000000;
  FakeTime time;
  TPlatform platform;
  TWindowManager* manager = platform.GetWindowManager();
  auto* screen = new TScreen;
  screen->SetWindowSize(kScreenWidth, kScreenHeight);
  manager->SetScreen(screen);
  auto* script = new TWindowScript(nullptr, std::make_unique<TestWidgets>());
  manager->AttachWindowScript(script);
  lua_State* L = script->GetState();
  const str name("posted");
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i)
      manager->PostWindowMessage(new TMessage(TMessage::kButtonPress, name, nullptr));
    size_t queued = 0;
    while (queued < size_t(kCount)) {
      manager->DispatchMessages();
      lua_getglobal(L, "gMessageQueue");
      queued = lua_objlen(L, -1);
      lua_pop(L, 1);
    }
    state.PauseTiming();
    script->DoLuaString("gMessageQueue = {} collectgarbage()");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MillionMessagesQueuedForTheScript)->Unit(benchmark::kMillisecond);

}  // namespace
