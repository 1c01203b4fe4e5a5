#pragma once

#include <list>

#include "core/str.h"
#include "task/animtask.h"
#include "window/message.h"

class ROverlay;
class RTransitionManagerMonitor;

// Turns the transition messages (types 1001 to 1010, and cuts) into full-screen transitions drawn above
// every modal window: fades to and from black or white, cross-fades of the top screen, bounce-offs of its
// bouncing window and cuts (nothing to see). One runs at a time and later ones wait in order of arrival; when
// one is over, its Lua text is queued for the screen script (RUtil::DoLuaString) and the next one starts.
class RTransitionManager : public TMessageListener {
 public:
  // Replaces the instance in gTransitionManager with a new one.
  static RTransitionManager* CreateTransitionManager();
  static void DeleteTransitionManager();

  // Listens to the window manager's messages and watches the running transition every 16 ms of
  // platform time.
  RTransitionManager();
  ~RTransitionManager() override;

  // Takes the transition messages; every other type goes on.
  bool OnMessage(TMessage* message) override;
  // Makes the transition of the message type; false when it has to wait (or the type names none).
  bool DoTransition(int type, const str& luaString);
  // Takes the overlay: it runs now (true) or waits behind the running one (false).
  bool DoTransition(ROverlay* overlay);
  // Ends the running transition once it is done and starts the next one.
  void MonitorTransition();

  ROverlay* GetCurrent() const { return mCurrent; }
  const std::list<ROverlay*>& GetQueue() const { return mQueue; }

 private:
  ROverlay* mCurrent = nullptr;         // owned by the window manager as an overlay window while it runs
  RTransitionManagerMonitor* mMonitor;  // owned by the platform's main task list
  std::list<ROverlay*> mQueue;          // owned
};

// The single transition manager, or null.
extern RTransitionManager* gTransitionManager;

// Calls MonitorTransition every 16 ms of platform time.
class RTransitionManagerMonitor : public TAnimTask {
 public:
  explicit RTransitionManagerMonitor(RTransitionManager* manager);
  bool Animate() override;
  // Only a finished transition gives work.
  uint32_t GetIdleWait() const override;

 private:
  RTransitionManager* mManager;
};
