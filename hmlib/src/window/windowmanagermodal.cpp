// The window manager's modal stack and the focus moves that go with it.
#include <algorithm>
#include <iterator>

#include "core/debug.h"
#include "render/renderer.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "window/windowspider.h"

// Front of the stack is the top. The former top becomes the new window's parent and its clock
// pauses until a later pop uncovers it; closing by name relies on that parent chain.
void TWindowManager::PushModal(TModalWindow* modal) {
  if (!modal || Contains(mModalStack, modal)) {
    WriteDbg("PushModal: refusing %s", modal ? "a window already on the modal stack" : "a null window");
    return;
  }
  if (!mMouseListeners.empty()) {
    // The list is emptied before the calls, so a listener that changes mMouseListeners while it is
    // told does not disturb this loop.
    const std::list<TWindow*> former = std::move(mMouseListeners);
    mMouseListeners.clear();
    for (TWindow* listener : former) listener->OnMouseLeave();
  }
  TModalWindow* below = GetTopModalWindow();
  mModalStack.push_front(modal);
  // Numbers rise with every push and popping does not lower them, so PopModal can tell which
  // windows came after a close was posted.
  modal->mPushNumber = ++mPushCount;
  if (below) {
    below->AdoptChild(modal, false);
    below->GetClock()->Pause();
  }
  SetFocusWindow(modal);
  if (mScript) mScript->NewModalWindow(modal);
  modal->OnNewParent();
  // A zero width counts as no size yet. A window without a parent keeps it: SetScreen sizes the
  // screen itself.
  if (modal->GetWindowWidth() == 0 && modal->GetParent()) {
    TWindow* parent = modal->GetParent();
    modal->SetWindowSize(parent->GetWindowWidth(), parent->GetWindowHeight());
  }
  InvalidateScreen();
}

void TWindowManager::_PopModal() {
  if (!mModalStack.empty()) RemoveModal(mModalStack.begin());
}

// Takes out a window at any depth and returns the position of the one below. With A above B above
// C, removing B makes A a child of C.
std::list<TModalWindow*>::iterator TWindowManager::RemoveModal(std::list<TModalWindow*>::iterator at) {
  TModalWindow* modal = *at;
  TModalWindow* above = at == mModalStack.begin() ? nullptr : *std::prev(at);
  TWindow* parent = modal->GetParent();
  if (parent) parent->OrphanChild(modal);
  if (above) {
    modal->OrphanChild(above);
    if (parent) {
      // It stays where it was drawn, so that clicks there still reach it.
      TPoint place(above->GetRect().left, above->GetRect().top);
      modal->ClientToParent(&place);
      above->SetWindowPos(place.x, place.y);
      parent->AdoptChild(above, false);
    }
  }
  // The window is used until the end of this method, so its deletion has to wait. What lay above
  // was detached first and does not go with it.
  SafeDestroyWindow(modal);
  at = mModalStack.erase(at);
  modal->DestroyTasks();
  if (modal == mScreen) mScreen = nullptr;
  if (!above) {
    TModalWindow* top = GetTopModalWindow();
    if (mScript) mScript->NewModalWindow(top);
    if (top) SetFocusWindow(top);
  } else if (mFocus && mFocus->IsInside(modal)) {
    SetFocusWindow(GetTopModalWindow());
  }
  TModalPoppedSpider popped;
  modal->ForEachChild(&popped, false);
  InvalidateScreen();
  // DrawLayer tests this after each window it draws, before it moves an iterator that may point at
  // the entry erased here.
  mStopDrawing = true;
  return at;
}

// With push numbers 5, 4, 3 from the top and pushesBefore 4, the search starts at 4 and follows
// its parents. If it names window 3, both 4 and 3 go and 5 stays.
void TWindowManager::PopModal(const str& text, uint64_t pushesBefore) {
  // A close posted before a window was pushed is not that window's: it stays on top.
  auto first =
      std::find_if(mModalStack.begin(), mModalStack.end(),
                   [pushesBefore](const TModalWindow* modal) { return modal->mPushNumber <= pushesBefore; });
  TWindow* named = nullptr;
  for (TWindow* window = first == mModalStack.end() ? nullptr : *first; window;
       window = window->GetParent()) {
    if (window->GetName() == text || window->GetWindowIdText() == text) {
      named = window;
      break;
    }
  }
  if (named && named == mScreen) {
    WriteDbg("PopModal: the screen is never closed (asked for \"%s\")", text.c_str());
  } else if (named) {
    while (first != mModalStack.end()) {
      const TModalWindow* popped = *first;
      first = RemoveModal(first);
      if (popped == named) break;
    }
  }
  // Runs the clock that pushing a window above it paused.
  if (TModalWindow* top = GetTopModalWindow()) top->GetClock()->Start();
}

// Stops also at a window without a parent, so the bottom window stays even when no screen is set.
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
