#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "platform/platform.h"
#include "support/faketime.h"
#include "task/task.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/window.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

// What reached the probes, in order: "name:handler x,y" for mouse handlers, "name:handler c" for keys,
// "name:message type name" for messages, "name:focus", "name:leave" and "name:draw" (when asked for).
using ProbeLog = std::vector<std::string>;

// Records the handlers called on it in a shared log and takes the event types and message types it is
// told to take.
template <class Base>
class TProbe : public Base {
 public:
  template <class... Args>
  TProbe(ProbeLog* log, const char* name, const TRect& rect, Args... args) : Base(args...), mLog(log) {
    this->SetName(name);
    this->SetWindowPos(rect.left, rect.top);
    this->SetWindowSize(rect.Width(), rect.Height());
  }

  using Base::AddFlags;

  bool OnMouseDown(const TPoint& p) override { return Point("down", TEvent::kEventMouseDown, p); }
  bool OnExtendedMouseEvent(const TPoint& p, TPlatform::ExtendedMouseEvents) override {
    return Point("extended", TEvent::kEventMouseExtended, p);
  }
  bool OnMouseUp(const TPoint& p) override { return Point("up", TEvent::kEventMouseUp, p); }
  bool OnMouseMove(const TPoint& p) override { return Point("move", TEvent::kEventMouseMove, p); }
  bool OnMouseHover(const TPoint& p) override { return Point("hover", TEvent::kEventMouseHover, p); }
  bool OnKeyDown(char c, unsigned) override { return Key("keydown", TEvent::kEventKeyDown, c); }
  bool OnKeyUp(char c) override { return Key("keyup", TEvent::kEventKeyUp, c); }
  bool OnChar(char c) override { return Key("char", TEvent::kEventChar, c) || Base::OnChar(c); }
  bool OnMouseLeave() override {
    Log("leave");
    if (mOnLeave) mOnLeave();
    return false;
  }
  void OnSetFocus(TWindow* previous) override {
    Log("focus");
    Base::OnSetFocus(previous);
  }
  void Draw() override {
    if (mLogDraws) Log("draw");
  }
  bool OnMessage(TMessage* message) override {
    Log("message " + std::to_string(message->GetType()) + " " + message->GetName().c_str());
    return mTakesMessages.count(message->GetType()) || Base::OnMessage(message);
  }

  std::set<int> mTakes;          // event types it handles
  std::set<int> mTakesMessages;  // message types it handles
  std::function<void()> mOnLeave;
  bool mLogDraws = false;

 private:
  void Log(const std::string& what) { mLog->push_back(std::string(this->GetName().c_str()) + ":" + what); }
  bool Point(const char* what, int type, const TPoint& p) {
    Log(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    return mTakes.count(type) != 0;
  }
  bool Key(const char* what, int type, char c) {
    Log(std::string(what) + " " + c);
    return mTakes.count(type) != 0;
  }

  ProbeLog* mLog;
};

using ProbeWindow = TProbe<TWindow>;
using ProbeModal = TProbe<TModalWindow>;

// Takes every untargeted message and writes it to the log.
class Recorder : public TMessageListener {
 public:
  explicit Recorder(ProbeLog* log) : mLog(log) {}
  bool OnMessage(TMessage* message) override {
    mLog->push_back("listener:" + std::to_string(message->GetType()) + " " + message->GetName().c_str());
    return true;
  }

 private:
  ProbeLog* mLog;
};

// Stands in for the window script: writes what the manager asks of it to the log and takes every
// message.
class FakeScript : public TWindowScriptBase {
 public:
  explicit FakeScript(ProbeLog* log) : mLog(log) {}
  void PushWindow(TWindow* window) override { Log("push", window); }
  void PopWindow() override { mLog->push_back("script:pop"); }
  void NewModalWindow(TWindow* window) override { Log("modal", window); }
  void AddWindowType(const str& name, int) override {
    mLog->push_back(std::string("script:type ") + name.c_str());
  }
  bool EnableStringTable(bool enable) override { return std::exchange(mStringTable, enable); }
  bool IsStringTableEnabled() const override { return mStringTable; }
  bool OnMessage(std::unique_ptr<TMessage> message, TLuaFunction*) override {
    mLog->push_back("script:" + std::to_string(message->GetType()) + " " + message->GetName().c_str());
    return true;
  }

 private:
  void Log(const char* what, TWindow* window) {
    mLog->push_back(std::string("script:") + what + " " + (window ? window->GetName().c_str() : "null"));
  }

  ProbeLog* mLog;
  bool mStringTable = false;
};

// The names of the windows, in order.
template <class Windows>
std::vector<std::string> NamesOf(const Windows& windows) {
  std::vector<std::string> names;
  for (const TWindow* window : windows) names.push_back(window->GetName().c_str());
  return names;
}

// Writes down that it was deleted.
class WatchedWindow : public TWindow {
 public:
  explicit WatchedWindow(bool* gone) : mGone(gone) {}
  ~WatchedWindow() override { *mGone = true; }

 private:
  bool* mGone;
};

// Counts the passes of one context that the task list holding it runs: the draw passes of the main
// task list are the frames the window manager attempts.
class PassCounter : public TTask {
 public:
  PassCounter(ETaskContext context, int* passes) : mContext(context), mPasses(passes) {}
  bool Ready(ETaskContext context) override { return context == mContext; }
  bool DoTask() override {
    ++*mPasses;
    return true;
  }

 private:
  ETaskContext mContext;
  int* mPasses;
};

// A platform with its window manager on a hand-driven timer, and helpers to build trees under modal
// windows and feed the manager events.
class WindowFixture : public ::testing::Test {
 protected:
  TWindowManager* Manager() { return mPlatform.GetWindowManager(); }

  // A modal window pushed on the stack.
  ProbeModal* Push(const char* name, const TRect& rect) {
    auto* modal = new ProbeModal(&mLog, name, rect);
    Manager()->PushModal(modal);
    return modal;
  }
  ProbeWindow* Child(TWindow* parent, const char* name, const TRect& rect) {
    auto* window = new ProbeWindow(&mLog, name, rect);
    parent->AdoptChild(window, true);
    return window;
  }
  void Send(int type, int x = 0, int y = 0, int data = 0) {
    TEvent event;
    event.type = type;
    event.data = data;
    event.x = x;
    event.y = y;
    Manager()->HandleEvent(&event);
  }
  // Delivers the messages that the last event left queued: a pass delivers for a tenth of a second of
  // wall time at most, which a loaded machine may spend on the first of them.
  void DeliverLeftMessages() {
    while (Manager()->GetQueuedMessageCount() > 0) Manager()->DispatchMessages();
  }
  // The log since the last call.
  ProbeLog Take() {
    ProbeLog taken;
    taken.swap(mLog);
    return taken;
  }

  // From now on mFrames counts the frames the manager attempts.
  void CountFrames() { mPlatform.AdoptTask(new PassCounter(TTask::kDrawContext, &mFrames)); }
  // The frames attempted by an idle tick that many milliseconds later.
  int FramesAfter(uint32_t milliseconds) {
    mTime.Advance(milliseconds);
    const int before = mFrames;
    Send(TEvent::kEventIdle);
    return mFrames - before;
  }

  FakeTime mTime;
  ProbeLog mLog;
  TPlatform mPlatform;
  int mFrames = 0;
};
