#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "task/clock.h"
#include "task/task.h"
#include "window/window.h"

class TTaskList;

// A window on the modal stack: a screen or dialog. It owns a task list and a clock for the windows
// inside it, names a default-focus window that receives the focus and the messages its children leave
// unhandled, closes the modal window a close message names, and keeps track of the opaque windows
// that cover it. Its clock runs while it is on top and pauses while another modal window covers it.
class TModalWindow : public TWindow {
  HM_CLASS(TModalWindow, TWindow)

 public:
  TModalWindow();
  // Posts the modal-closed message that scripts waiting for the window receive.
  ~TModalWindow() override;

  // Starts the clock: the window manager calls it when the window is pushed.
  bool OnNewParent() override;
  // Fits to its children before its style places it.
  void PostChildrenInit(TWindowStyle& style) override;
  // A close message pops the modal window it names, which need not be this one.
  bool OnMessage(TMessage* message) override;
  // Enter presses the shown default button as a click does; without one, Enter sends a default-action
  // message to the focus window.
  bool OnChar(char c) override;
  // Passes the focus on to the default-focus window, when there is one.
  void OnSetFocus(TWindow* previous) override;

  // The task list owns adopted tasks; both changes wait for a running pass to end.
  void AdoptTask(TTask* task);
  bool OrphanTask(TTask* task);
  void DestroyTasks();
  // One pass of the task list. The manager runs it for the top modal window only.
  void DoModalProcess(TTask::ETaskContext context);
  // The shortest idle wait of the window's tasks.
  uint32_t GetIdleWait() const;

  TWindow* GetDefaultFocus() const { return mDefaultFocus; }
  // The focus moves along when this window has it.
  void SetDefaultFocus(TWindow* window);

  // Records whether the window is an opaque window of this window's size; this window is opaque
  // exactly while it has such windows, which in turn makes it count for the modal window below.
  void SetOpaqueChild(TWindow* window, bool opaque);
  // Takes the window and every window inside it out of the set: they leave this window together.
  void WithdrawOpaqueChildren(const TWindow* window);

  TClock* GetClock() { return &mClock; }

 private:
  friend class TWindowManager;  // numbers the pushes, which tell a close what it may take
  // The opaque flag follows the set.
  void UpdateOpaqueFlag();

  std::unique_ptr<TTaskList> mTaskList;
  TWindow* mDefaultFocus = nullptr;
  std::set<TWindow*> mOpaqueChildren;
  TClock mClock;
  uint64_t mPushNumber = 0;
};

// A kind of modal window that scripts and game code may test for; it adds nothing.
class TDialog : public TModalWindow {
  HM_CLASS(TDialog, TModalWindow)
};
