/*
 * Runs a modal window's side of the modal stack, with the window manager doing the pushing,
 * popping and focus changes that it asks for. Close messages and Enter arrive from the manager or
 * from child windows and turn into a pop, a button command or a new message. Tasks go to the
 * window's own list, which advances when DoModalProcess is called. The windows inside report
 * whether they cover it through SetOpaqueChild, and its opaque flag is worked out again after each
 * change to that set. The destructor relies on order: it posts the closing message and drops the
 * tasks before the base class deletes the children.
 */
#include "window/modalwindow.h"

#include <iterator>

#include "core/event.h"
#include "task/tasklist.h"
#include "window/message.h"
#include "window/windowmanager.h"
#include "window/windowspider.h"

TModalWindow::TModalWindow() : mTaskList(new TTaskList) {
  AddFlags(kFlagModal | kFlagClickFocus);
}

TModalWindow::~TModalWindow() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) {
    // The message carries the window's id as text, because the object itself is gone by the time a
    // script reads it; waiting scripts compare that text with the id they hold.
    manager->PostWindowMessage(new TMessage(TMessage::kModalClosed, GetWindowIdText(), nullptr));
  }
  // The tasks (window animations among them) go while the windows they point at still exist.
  mTaskList.reset();
}

void TModalWindow::PostChildrenInit(TWindowStyle& style) {
  // The base call comes second because it works with the window's size, which has to include the
  // children by then.
  FitToChildren();
  TWindow::PostChildrenInit(style);
}

// Returning true matters to AdoptChild, which takes a child out again when this hook refuses.
bool TModalWindow::OnNewParent() {
  mClock.Start();
  return true;
}

// A close message counts as handled even when there is no manager to pop anything; other types are
// left to the caller. The name and the push count both come from the message, so the pop does not
// depend on which modal window received it.
bool TModalWindow::OnMessage(TMessage* message) {
  if (message->GetType() != TMessage::kCloseWindow) return false;
  if (TWindowManager* manager = TWindowManager::GetInstance())
    manager->PopModal(message->GetName(), message->GetPushesBefore());
  return true;
}

// Keys other than Enter are refused at once. Enter is reported as handled on both paths, whether a
// button was pressed or a message was sent.
bool TModalWindow::OnChar(char c) {
  if (c != TEvent::kEnter) return false;
  TFindDefault find;
  ForEachChild(&find, false);
  // Enter is a click on the default button and nothing more: a default action after it would wake the
  // screen's script before the close that the press posted is delivered.
  if (TWindow* button = find.GetResult()) {
    button->DoCommand();
    return true;
  }
  // Without a manager or a focused window the message goes to this window itself, so the receiver
  // is not null.
  TWindowManager* manager = TWindowManager::GetInstance();
  TWindow* focus = manager ? manager->GetFocusWindow() : nullptr;
  TWindow* receiver = focus ? focus : this;
  receiver->SendWindowMessage(new TMessage(TMessage::kDefaultAction, str(), nullptr));
  return true;
}

// The stored default is a plain pointer that this window does not own; without one, the focus
// stays where the manager put it.
void TModalWindow::OnSetFocus(TWindow* previous) {
  if (!mDefaultFocus) return;
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->SetFocusWindow(mDefaultFocus);
}

void TModalWindow::AdoptTask(TTask* task) {
  mTaskList->AdoptTask(task);
}

bool TModalWindow::OrphanTask(TTask* task) {
  return mTaskList->OrphanTask(task);
}

void TModalWindow::DestroyTasks() {
  mTaskList->DestroyAll();
}

void TModalWindow::DoModalProcess(TTask::ETaskContext context) {
  mTaskList->DoAll(context);
}

uint32_t TModalWindow::GetIdleWait() const {
  return mTaskList->GetIdleWait();
}

// The pointer is stored before the focus moves, so a focus hook that reads the default sees the
// new one. Null clears the default, and is then also what the manager is given if this window
// holds the focus.
void TModalWindow::SetDefaultFocus(TWindow* window) {
  mDefaultFocus = window;
  TWindowManager* manager = TWindowManager::GetInstance();
  if (manager && manager->GetFocusWindow() == this) manager->SetFocusWindow(window);
}

// Repeated reports are harmless: inserting a window twice keeps one entry, and erasing one that is
// not in the set does nothing. The pointers are not owned, so a window has to be taken out before
// it dies, which its destructor does.
void TModalWindow::SetOpaqueChild(TWindow* window, bool opaque) {
  if (opaque) {
    mOpaqueChildren.insert(window);
  } else {
    mOpaqueChildren.erase(window);
  }
  UpdateOpaqueFlag();
}

// IsInside counts a window as inside itself, so one test catches the window and its descendants.
// If the set holds a panel, a picture within that panel and an unrelated window, withdrawing the
// panel leaves the unrelated one. The iterator continues from what erase returns, since the erased
// one is no longer valid.
void TModalWindow::WithdrawOpaqueChildren(const TWindow* window) {
  for (auto it = mOpaqueChildren.begin(); it != mOpaqueChildren.end();) {
    it = (*it)->IsInside(window) ? mOpaqueChildren.erase(it) : std::next(it);
  }
  UpdateOpaqueFlag();
}

// SetFlags also makes this window report its own cover to the modal window above it in the tree,
// if it has one, so a change in the set can travel on from here.
void TModalWindow::UpdateOpaqueFlag() {
  SetFlags(mOpaqueChildren.empty() ? GetFlags() & ~kFlagOpaque : GetFlags() | kFlagOpaque);
}
