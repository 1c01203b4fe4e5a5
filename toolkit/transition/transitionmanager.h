#pragma once

#include <cstddef>
#include <list>

#include "core/str.h"
#include "task/animtask.h"
#include "window/message.h"

class ROverlay;
class RTransitionManagerMonitor;

// Turns the transition messages (types 1001 to 1010) into full-screen transitions drawn above every modal
// window: fades to and from black or white, cross-fades of the top screen and bounce-offs of its bouncing
// window. A cut (nothing to see) is asked for by a call, Cut, which the screen script reaches as the Lua
// global "DoCut": no message is ever taken for one, so a script's own messages of any other type go on
// untouched. One transition runs at a time and later ones wait in order of arrival; when one is over, its
// Lua text is queued for the screen script (RUtil::DoLuaString) and the next one starts.
class RTransitionManager : public TMessageListener {
 public:
  // A flow asks for one transition at a time, and each that waits holds a window of its own: the script's
  // "DoCut" is refused while this many wait, so that one asking in a loop never weighs on the game.
  static constexpr size_t kMostWaitingCuts = 100;

  // Replaces the instance in gTransitionManager with a new one.
  static RTransitionManager* CreateTransitionManager();
  static void DeleteTransitionManager();

  // Listens to the window manager's messages, gives its window script "DoCut" and watches the running
  // transition every 16 ms of platform time.
  RTransitionManager();
  ~RTransitionManager() override;

  // Takes the transition messages; every other type goes on.
  bool OnMessage(TMessage* message) override;
  // Makes the transition of the message type; false when it has to wait (or the type names none).
  bool DoTransition(int type, const str& luaString);
  // Takes the overlay: it runs now (true) or waits behind the running one (false).
  bool DoTransition(ROverlay* overlay);
  // A change of screen with nothing to see, in turn with the other transitions: the frame before stays
  // on the window, and the Lua text runs once the cut has been drawn, on a pass of its own.
  bool Cut(const str& luaString);
  // Cut on the single manager; without one, the text does not run and the log says so.
  static void AskCut(const str& luaString);
  // Ends the running transition once it is done and starts the next one.
  void MonitorTransition();

  ROverlay* GetCurrent() const { return mCurrent; }
  const std::list<ROverlay*>& GetQueue() const { return mQueue; }

 private:
  // Sets the Lua global "DoCut" (text) of the window manager's script, if there is one.
  static void BindDoCut();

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
