#pragma once

#include <functional>
#include <memory>

#include "core/str.h"
#include "script/script.h"

class TLuaFunction;
class TMessage;
class TWindow;

// What the window manager asks of the window script: the script that builds screens from Lua window
// descriptions keeps a stack of parent windows for what it creates, a registry of window types, and
// takes the messages that no window handled.
class TWindowScriptBase : public TScript {
  HM_CLASS(TWindowScriptBase, TScript)

 public:
  using TScript::TScript;

  // The parent stack: windows that scripts create next go into its top.
  virtual void PushWindow(TWindow* window) = 0;
  // Removes the top unless it is the only entry.
  virtual void PopWindow() = 0;
  // Empties the parent stack and pushes the window, the new top modal window (null when none is left).
  virtual void NewModalWindow(TWindow* window) = 0;
  // Scripts create windows of the class by this Lua type name.
  virtual void AddWindowType(const str& name, int classId) = 0;
  // Switches the lookup of window texts in the string table; returns the previous setting.
  virtual bool EnableStringTable(bool enable) = 0;
  virtual bool IsStringTableEnabled() const = 0;
  // The class that scripts create as "XSellWindow", registered when the manager attaches the script;
  // 0 while there is none.
  virtual int GetXSellWindowClassId() const { return 0; }
  // Told by every window's destructor.
  virtual void OnDestroyWindow(TWindow* window) {}
  // Hands the message (which may be empty), with the optional command, to the Lua code that waits for
  // it; true when the script took them.
  virtual bool OnMessage(std::unique_ptr<TMessage> message, TLuaFunction* command) = 0;
  // Runs the file whose chunk returns the screen flow (see RunScript). A script may start the flow again
  // when it fails.
  virtual bool RunFlow(const str& fileName) { return RunScript(fileName); }
  // Told when the flow starts again: leaving before its screens close (the game resets there what
  // belongs to one pass of its flow), starting once they are closed and what the old flow and its
  // screens queued is dropped, just before the flow's file runs again (the game queues there what the
  // new flow must still open).
  void SetFlowRestartListener(std::function<void()> leaving, std::function<void()> starting = nullptr) {
    mFlowLeaving = std::move(leaving);
    mFlowStarting = std::move(starting);
  }
  // Where a command goes in the queue, which the flow takes the latest first.
  enum EQueuePlace {
    kRunsNext,         // the latest
    kRunsAfterQueued,  // behind every command queued so far: what it opens covers nothing they change
  };
  // Queues the function that the Lua global of that name holds: the screen flow runs queued commands at
  // its waits that bring nothing, the latest first.
  void QueueCommand(const str& name, EQueuePlace place = kRunsNext);
  // Lua (a queue's name, "gMessageQueue" or "gCommandQueue"): pushes that global queue. Scripts may read
  // and empty the queues; one that a script replaced by something other than a table is reported and
  // made anew, so that later messages and commands are not lost.
  static int PushQueue(lua_State* L);

 protected:
  // Adds the value at the top of the stack (popped) to the global queue of that name: at its end, or
  // before everything there (kRunsAfterQueued).
  void AddToQueue(const char* queue, EQueuePlace place = kRunsNext);
  void TellFlowLeaving() const {
    if (mFlowLeaving) mFlowLeaving();
  }
  void TellFlowStarting() const {
    if (mFlowStarting) mFlowStarting();
  }

 private:
  std::function<void()> mFlowLeaving;
  std::function<void()> mFlowStarting;
};
