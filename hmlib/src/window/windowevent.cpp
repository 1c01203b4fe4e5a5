// How events and messages travel through the window tree.
#include "core/event.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/window.h"
#include "window/windowmanager.h"

namespace {

bool CallHandler(TWindow* window, const TEvent& event) {
  const TPoint point(event.x, event.y);
  const char key = static_cast<char>(event.data);
  switch (event.type) {
    case TEvent::kEventMouseDown:
      return window->OnMouseDown(point);
    case TEvent::kEventMouseExtended:
      return window->OnExtendedMouseEvent(point, static_cast<TPlatform::ExtendedMouseEvents>(event.data));
    case TEvent::kEventMouseUp:
      return window->OnMouseUp(point);
    case TEvent::kEventMouseMove:
      return window->OnMouseMove(point);
    case TEvent::kEventMouseHover:
      return window->OnMouseHover(point);
    case TEvent::kEventKeyDown:
      return window->OnKeyDown(key, static_cast<unsigned>(event.modifiers));
    case TEvent::kEventKeyUp:
      return window->OnKeyUp(key);
    case TEvent::kEventChar:
      return window->OnChar(key);
    default:
      return false;
  }
}

// What a modal window makes of a mouse-up or key-down that nothing inside it took: screens wait for
// these to go on.
void PostPressAnyKey(const TEvent& event) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return;
  if (event.type == TEvent::kEventMouseUp) {
    manager->PostWindowMessage(new TMessage(TMessage::kPressAnyKey, "mouse:up", nullptr));
  } else if (event.type == TEvent::kEventKeyDown) {
    manager->PostWindowMessage(
        new TMessage(TMessage::kPressAnyKey, str("raw:") + static_cast<char>(event.data), nullptr));
  }
}

}  // namespace

void TWindow::HandleEvent(const TEvent* event, bool focusGiven) {
  // A held key's repeat goes no further than the windows that type: it presses no button of a modal
  // window and goes on with no screen.
  if (event->repeat && !TakesKeyRepeats()) return;
  const bool handled = CallHandler(this, *event);

  // A click moves the focus whether or not anything took it.
  if (event->type == TEvent::kEventMouseDown && !focusGiven) {
    for (TWindow* window = this; window; window = window->mParent) {
      if (!(window->mFlags & kFlagClickFocus)) continue;
      if (TWindowManager* manager = TWindowManager::GetInstance()) manager->SetFocusWindow(window);
      focusGiven = true;
      break;
    }
  }
  if (handled) return;
  if (mFlags & kFlagModal) {
    PostPressAnyKey(*event);
    return;
  }

  // Sideways to what lies behind this window at the same place, else up to the parent.
  TEvent copy = *event;
  if (copy.IsMouse()) {
    copy.x += mRect.left;
    copy.y += mRect.top;
  }
  TWindow* parent = mParent;
  if (!parent) return;
  auto self = parent->FindChild(this);
  TWindow* behind = self == parent->mChildren.end()
                        ? parent
                        : parent->NextChildWindowFromPoint(TPoint(copy.x, copy.y), std::next(self));
  if (behind == parent) {
    parent->HandleEvent(&copy, focusGiven);
    return;
  }
  TWindow* receiver =
      behind->ChildWindowFromPoint(TPoint(copy.x - behind->mRect.left, copy.y - behind->mRect.top), -1);
  TPoint point(copy.x, copy.y);
  parent->ClientToScreen(&point);
  if (copy.IsMouse()) receiver->ScreenToClient(&point);
  copy.x = point.x;
  copy.y = point.y;
  receiver->HandleEvent(&copy, focusGiven);
}

void TWindow::SendWindowMessage(TMessage* message) {
  std::unique_ptr<TMessage> owned(message);
  TWindow* window = this;
  for (; window; window = window->mParent) {
    if (window->OnMessage(message)) return;
    if (window->mFlags & kFlagModal) break;
  }
  if (!window) return;
  const TModalWindow* modal = GetCast<TModalWindow>(window);
  TWindow* defaultFocus = modal ? modal->GetDefaultFocus() : nullptr;
  if (defaultFocus && defaultFocus->OnMessage(message->GetPayload())) return;
  if (TWindowManager* manager = TWindowManager::GetInstance())
    manager->OnScriptMessage(owned.release(), nullptr);
}
