#include "window/windowmanager.h"

#include "core/debug.h"
#include "core/event.h"
#include "script/luabind.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowscriptbase.h"

namespace {

// Hands a mouse event to the window with its point turned from screen into the window's client
// coordinates.
void SendMouseEvent(TWindow* window, const TEvent& event) {
  TPoint point(event.x, event.y);
  window->ScreenToClient(&point);
  TEvent copy = event;
  copy.x = point.x;
  copy.y = point.y;
  window->HandleEvent(&copy, false);
}

// What answers a window: a key, a character, a mouse button or the wheel.
bool IsPress(const TEvent& event) {
  switch (event.type) {
    case TEvent::kEventKeyDown:
    case TEvent::kEventChar:
    case TEvent::kEventMouseDown:
    case TEvent::kEventMouseExtended:
    case TEvent::kEventMouseUp:
      return true;
    default:
      return false;
  }
}

bool InTree(const TWindow* root, const TWindow* window) {
  if (root == window) return true;
  for (const TWindow* child : root->GetChildren()) {
    if (InTree(child, window)) return true;
  }
  return false;
}

}  // namespace

TWindowManager::TWindowManager() = default;

TWindowManager::~TWindowManager() {
  // Taken out before they are deleted: a listener or overlay may let go of itself in its destructor.
  std::vector<TMessageListener*> listeners;
  listeners.swap(mMessageListeners);
  for (TMessageListener* listener : listeners) delete listener;
  mMouseListeners.clear();
  while (!mModalStack.empty()) _PopModal();
  ClearDestroyedWindows();
  std::list<TWindow*> overlays;
  overlays.swap(mOverlayWindows);
  for (TWindow* overlay : overlays) delete overlay;
  std::deque<TQueued> messages;
  messages.swap(mMessages);
  std::deque<std::unique_ptr<TMessage>> scriptMessages;
  scriptMessages.swap(mScriptBacklog);
}

TWindowManager* TWindowManager::GetInstance() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform ? platform->GetWindowManager() : nullptr;
}

void TWindowManager::HandleEvent(const TEvent* event) {
  // Type 2 is not even a chance to delete windows.
  if (event->type == 2) return;
  if (event->type == TEvent::kEventMouseDown || event->type == TEvent::kEventKeyDown) ++mPressCount;
  // A pass of its own, also when an event is handled inside another's.
  const TDelivery outerDelivery = mDelivery;
  const bool outerInPass = mInPass;
  mDelivery = {};
  mInPass = true;
  HandlePass(*event);
  mDelivery = outerDelivery;
  mInPass = outerInPass;
}

void TWindowManager::HandlePass(const TEvent& event) {
  ClearDestroyedWindows();
  TModalWindow* top = GetTopModalWindow();
  if (!top) return;
  // A press made before the top modal window was on the screen was meant for what the player saw then.
  if (IsPress(event) && !WasTopShownAt(event.reached)) {
    DispatchMessages();
    return;
  }
  switch (event.type) {
    case TEvent::kEventIdle:
      // A frame begins: what scripts posted has its share of it.
      mScriptShare = {};
      top->DoModalProcess(TTask::kIdleContext);
      DispatchMessages();
      DrawStack();
      DispatchMessages();
      break;
    case TEvent::kEventMouseDown:
    case TEvent::kEventMouseExtended:
    case TEvent::kEventMouseUp:
    case TEvent::kEventMouseMove:
    case TEvent::kEventMouseHover:
      RouteMouseEvent(event);
      DispatchMessages();
      break;
    case TEvent::kEventMouseExited:
      TellListenersMouseLeft();
      DispatchMessages();
      break;
    case TEvent::kEventKeyDown:
    case TEvent::kEventKeyUp:
    case TEvent::kEventChar: {
      TEvent copy = event;
      (mFocus ? mFocus : top)->HandleEvent(&copy, false);
      DispatchMessages();
      break;
    }
    case TEvent::kEventRedraw:
      InvalidateScreen();
      DispatchMessages();
      DrawStack();
      DispatchMessages();
      break;
    case TEvent::kEventActivate:
      break;
    default:
      DispatchMessages();
      if (TModalWindow* receiver = GetTopModalWindow()) receiver->HandleEvent(&event, false);
      break;
  }
}

void TWindowManager::RouteMouseEvent(const TEvent& event) {
  mMousePoint = TPoint(event.x, event.y);
  if (!mMouseListeners.empty()) {
    SendToListeners(event);
    return;
  }
  TModalWindow* top = GetTopModalWindow();
  TPoint point(event.x, event.y);
  top->ScreenToClient(&point);
  SendMouseEvent(top->ChildWindowFromPoint(point, -1), event);
}

// Listeners may add and remove listeners while they are served: each one still listening when its
// turn comes is served, and a change of the top modal window ends the round.
void TWindowManager::SendToListeners(const TEvent& event) {
  TModalWindow* top = GetTopModalWindow();
  const std::vector<TWindow*> listeners(mMouseListeners.begin(), mMouseListeners.end());
  for (TWindow* listener : listeners) {
    if (!Contains(mMouseListeners, listener)) continue;
    TRect rect;
    listener->GetWindowRect(&rect);
    const bool inside =
        rect.left <= event.x && event.x < rect.right && rect.top <= event.y && event.y < rect.bottom;
    if (!inside) listener->OnMouseLeave();
    if (inside || Contains(mMouseListeners, listener)) SendMouseEvent(listener, event);
    if (GetTopModalWindow() != top) return;
  }
}

void TWindowManager::TellListenersMouseLeft() {
  TModalWindow* top = GetTopModalWindow();
  const std::vector<TWindow*> listeners(mMouseListeners.begin(), mMouseListeners.end());
  for (TWindow* listener : listeners) {
    if (!Contains(mMouseListeners, listener)) continue;
    listener->OnMouseLeave();
    if (GetTopModalWindow() != top) return;
  }
}

void TWindowManager::AddMouseListener(TWindow* window) {
  if (!Contains(mMouseListeners, window)) mMouseListeners.push_front(window);
}

void TWindowManager::RemoveMouseListener(TWindow* window) {
  mMouseListeners.remove(window);
}

void TWindowManager::AdoptOverlayWindow(TWindow* window) {
  mOverlayWindows.push_front(window);
}

bool TWindowManager::OrphanOverlayWindow(TWindow* window) {
  return Erase(mOverlayWindows, window);
}

void TWindowManager::SafeDestroyWindow(TWindow* window) {
  // Deleting it twice would crash; once queued it stays queued.
  if (!window || Contains(mDestroyedWindows, window)) return;
  mDestroyedWindows.push_back(window);
  ForEachQueued([window](TMessage* message) {
    const TWindow* target = message->GetTarget();
    if (target && target->IsInside(window)) message->SetTarget(nullptr);
  });
  RemoveMouseListener(window);
}

void TWindowManager::ClearDestroyedWindows() {
  if (mDestroyedWindows.empty()) return;
  // Destructors may queue more windows: they go in the same pass.
  for (size_t i = 0; i < mDestroyedWindows.size(); ++i) {
    TWindow* window = mDestroyedWindows[i];
    delete window;
  }
  mDestroyedWindows.clear();
  InvalidateScreen();
}

void TWindowManager::OnDestroyWindow(TWindow* window) {
  // A message aimed at the window after it was queued (by a script between events, or by a destructor)
  // would reach it deleted: it goes untargeted instead.
  ForEachQueued([window](TMessage* message) {
    if (message->GetTarget() == window) message->SetTarget(nullptr);
  });
  if (mFocus == window) mFocus = nullptr;
  if (mScreen == window) mScreen = nullptr;
  if (mScript) mScript->OnDestroyWindow(window);
  RemoveMouseListener(window);
  for (TWindow* above = GetTopModalWindow(); above; above = above->GetParent()) {
    TModalWindow* modal = GetCast<TModalWindow>(above);
    if (!modal) break;
    if (modal->GetDefaultFocus() == window) modal->SetDefaultFocus(nullptr);
  }
}

bool TWindowManager::HasWindow(const TWindow* window) const {
  if (!window) return false;
  if (mScreen && InTree(mScreen, window)) return true;
  for (const TWindow* overlay : mOverlayWindows) {
    if (InTree(overlay, window)) return true;
  }
  return false;
}

void TWindowManager::SetFocusWindow(TWindow* window) {
  TWindow* previous = mFocus;
  mFocus = window;
  if (window) window->OnSetFocus(previous);
}

void TWindowManager::AttachWindowScript(TWindowScriptBase* script) {
  mScript = script;
  if (int xSell = script->GetXSellWindowClassId()) script->AddWindowType("XSellWindow", xSell);
  if (TModalWindow* top = GetTopModalWindow()) script->PushWindow(top);
  hmLua::RegisterGlobal(script->GetState(), "SetTopModalOnly", this, &TWindowManager::SetTopModalOnly);
  if (TPlatform* platform = TPlatform::GetInstance()) platform->AdoptTask(script);
}

bool TWindowManager::RunScript(TWindow* parent, const char* file) {
  if (!mScript) {
    WriteDbg("RunScript %s: no window script is attached", file);
    return false;
  }
  mScript->PushWindow(parent);
  const bool ran = mScript->RunScript(file);
  mScript->PopWindow();
  return ran;
}

bool TWindowManager::EnableStringTable(bool enable) {
  if (!mScript) {
    WriteDbg("EnableStringTable: no window script is attached");
    return false;
  }
  return mScript->EnableStringTable(enable);
}

void TWindowManager::AddWindowType(const str& name, int classId) {
  if (!mScript) {
    WriteDbg("AddWindowType %s: no window script is attached", name.c_str());
    return;
  }
  mScript->AddWindowType(name, classId);
}
