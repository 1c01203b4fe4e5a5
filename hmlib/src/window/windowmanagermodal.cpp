// The window manager's modal stack and the focus moves that go with it.
#include "core/debug.h"
#include "render/renderer.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "window/windowspider.h"

void TWindowManager::PushModal(TModalWindow* modal) {
  if (!modal || Contains(mModalStack, modal)) {
    WriteDbg("PushModal: refusing %s", modal ? "a window already on the modal stack" : "a null window");
    return;
  }
  if (!mMouseListeners.empty()) {
    const std::list<TWindow*> former = std::move(mMouseListeners);
    mMouseListeners.clear();
    for (TWindow* listener : former) listener->OnMouseLeave();
  }
  TModalWindow* below = GetTopModalWindow();
  mModalStack.push_front(modal);
  if (below) {
    below->AdoptChild(modal, false);
    below->GetClock()->Pause();
  }
  SetFocusWindow(modal);
  if (mScript) mScript->NewModalWindow(modal);
  modal->OnNewParent();
  if (modal->GetWindowWidth() == 0 && modal->GetParent()) {
    TWindow* parent = modal->GetParent();
    modal->SetWindowSize(parent->GetWindowWidth(), parent->GetWindowHeight());
  }
  InvalidateScreen();
}

void TWindowManager::_PopModal() {
  if (mModalStack.empty()) return;
  TModalWindow* modal = mModalStack.front();
  if (TWindow* parent = modal->GetParent()) parent->OrphanChild(modal);
  SafeDestroyWindow(modal);
  mModalStack.pop_front();
  modal->DestroyTasks();
  if (modal == mScreen) mScreen = nullptr;
  TModalWindow* top = GetTopModalWindow();
  if (mScript) mScript->NewModalWindow(top);
  if (top) SetFocusWindow(top);
  TModalPoppedSpider popped;
  modal->ForEachChild(&popped, false);
  InvalidateScreen();
  mStopDrawing = true;
}

void TWindowManager::PopModal(const str& text) {
  TWindow* named = nullptr;
  for (TWindow* window = GetTopModalWindow(); window; window = window->GetParent()) {
    if (window->GetName() == text || window->GetWindowIdText() == text) {
      named = window;
      break;
    }
  }
  if (named && named == mScreen) {
    WriteDbg("PopModal: the screen is never closed (asked for \"%s\")", text.c_str());
  } else if (named) {
    while (!mModalStack.empty()) {
      const TModalWindow* popped = mModalStack.front();
      _PopModal();
      if (popped == named) break;
    }
  }
  // Runs the clock that pushing a window above it paused.
  if (TModalWindow* top = GetTopModalWindow()) top->GetClock()->Start();
}

void TWindowManager::PopToScreen() {
  while (TModalWindow* top = GetTopModalWindow()) {
    if (top == mScreen || !top->GetParent()) break;
    _PopModal();
  }
  if (TModalWindow* top = GetTopModalWindow()) top->GetClock()->Start();
}

void TWindowManager::SetScreen(TScreen* screen) {
  mScreen = screen;
  PushModal(screen);
  TRect viewport;
  TRenderer::GetInstance()->GetViewport(&viewport);
  screen->SetWindowSize(viewport.Width(), viewport.Height());
  screen->OnNewParent();
}
