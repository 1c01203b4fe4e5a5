#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "core/str.h"
#include "window/message.h"
#include "window/window.h"

class TLuaFunction;
class TMessageListener;
class TModalWindow;
class TScreen;
class TWindowScriptBase;
struct TEvent;

// The single owner of what is on screen: the modal stack with the screen at its bottom, overlay
// windows drawn above it, the focus window, the windows that capture the mouse, the message queue and
// its listeners, the windows waiting for deletion, and the window script. The platform layer makes one
// and hands it every event; it routes input into the window tree, runs the top modal window's tasks,
// dispatches messages and draws the stack when something changed, at a limited rate. A press (a key,
// a character, a mouse button, the wheel) that reached the game before a frame showed the top modal
// window on top, since it came on top, answers nothing: the player made it for what was on the screen.
class TWindowManager {
 public:
  // Frames are at least this far apart, start to start, in the foreground and in the background.
  static constexpr uint32_t kForegroundFrameInterval = 12;
  static constexpr uint32_t kBackgroundFrameInterval = 200;
  // What delivering the messages scripts posted may take of each frame, from one tick to the next, in ms
  // of the timer frames are paced by, one message at least: two frames' worth, so that the game still
  // draws and answers the player's input within a few frames beside a script's flood, whose messages
  // keep most of the time that drawing leaves.
  static constexpr uint32_t kScriptShare = 2 * kForegroundFrameInterval;

  TWindowManager();
  // Closes every window and drops every message.
  virtual ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // The platform's window manager, or null while there is no platform.
  static TWindowManager* GetInstance();

  // One platform event.
  void HandleEvent(const TEvent* event);
  // How many mouse buttons and keys the player has pressed so far (events that reached HandleEvent):
  // input no script can make.
  uint32_t GetPressCount() const { return mPressCount; }
  // Milliseconds until an idle tick has work here (TTask::kNotDue for none): queued messages, the top
  // modal window's tasks, and the next frame the pacing allows while the screen is invalid.
  uint32_t GetIdleWait() const;

  // The next allowed frame draws.
  void InvalidateScreen() { mInvalid = true; }
  bool IsInvalid() const { return mInvalid; }
  // Draws a frame of the stack and its overlays when one is due, running the draw pass's tasks first,
  // and shows it. A frame is drawn but not shown while nothing but the bare screen is on the stack (one
  // screen has closed and the next is not built yet), nor when a window cut it short by closing a modal
  // window while it was drawn: the frame shown last stays on the display until the next whole frame, so
  // the player never sees an empty window between two screens, while transitions and the draw pass's
  // tasks go on as in any frame.
  void DrawStack();
  void DrawLayer(TWindow::EDrawMode mode);
  // A frame has shown the top modal window on top, since it came on top.
  bool IsTopShown() const;
  // Whether input that reached the game at that time (on TPlatform::Timer) was made with the top modal
  // window on the screen: after the first frame that showed it on top was shown. Input of no known time
  // is.
  bool WasTopShownAt(const std::optional<uint32_t>& time) const;
  // Only the top modal window is drawn while set.
  void SetTopModalOnly(bool topModalOnly) { mTopModalOnly = topModalOnly; }

  // Mouse capture: a listener receives every mouse event, wherever the pointer is.
  void AddMouseListener(TWindow* window);
  void RemoveMouseListener(TWindow* window);
  // The screen point of the mouse event being routed, or of the last one: a listener told that the
  // pointer left it learns where the pointer went.
  const TPoint& GetMousePoint() const { return mMousePoint; }

  // Overlay windows are drawn above all modal windows every frame and receive no input; the newest
  // is drawn first (under the older ones). The manager owns them until they are orphaned.
  void AdoptOverlayWindow(TWindow* window);
  bool OrphanOverlayWindow(TWindow* window);

  // Deferred destruction: a window taken out of its parent is queued and deleted at the start of the
  // next event, never while an event, message or frame is inside it.
  void SafeDestroyWindow(TWindow* window);
  void ClearDestroyedWindows();
  // Called by every window's destructor: forgets the window as focus, capture, default focus and
  // message target.
  void OnDestroyWindow(TWindow* window);
  // True when the window is in the screen's tree or an overlay's. The pointer is only compared, so it
  // may be one that a script kept after its window was deleted.
  bool HasWindow(const TWindow* window) const;

  // The window script: windows that scripts create go into its current parent, and messages that no
  // window takes end in it. The platform's main task list runs and owns it.
  void AttachWindowScript(TWindowScriptBase* script);
  TWindowScriptBase* GetScript() const { return mScript; }
  // Runs a Lua file with the window as the script's current parent; false when it failed or there
  // is no script.
  bool RunScript(TWindow* parent, const char* file);
  // Switches the script's string-table lookup of window texts; returns the previous setting.
  bool EnableStringTable(bool enable);
  // Registers a window class under a Lua type name.
  void AddWindowType(const str& name, int classId);

  // Messages.
  void PostWindowMessage(TMessage* message);
  // A message a script posts: queued as any other, unless what scripts posted before waits (past their
  // share of a frame): then behind that. Messages that the engine posts meanwhile, the player's input
  // among them, go before what scripts left waiting.
  void PostScriptMessage(TMessage* message);
  size_t GetQueuedMessageCount() const { return mMessages.size() + mScriptBacklog.size(); }
  void AdoptMessageListener(TMessageListener* listener);
  bool OrphanMessageListener(TMessageListener* listener);
  // Delivers queued messages, oldest first, until the queue is empty or the pass of the event loop under
  // way (HandleEvent; a call outside one is a pass of its own) has delivered for a tenth of a second:
  // what is left waits for the next pass, what scripts posted behind what the engine posts by then. A
  // pass delivers one message at least. What scripts posted goes only while the frame under way (since
  // the last tick; a call outside a pass is a frame of its own) has delivered it for less than
  // kScriptShare, or none of it yet; the rest waits for the next tick.
  void DispatchMessages();
  void DispatchWindowMessage(TMessage* message);
  // Hands a message that no window took to the window script, which owns it from then on.
  void OnScriptMessage(TMessage* message, TLuaFunction* command);

  // Modal stack. Each pushed window becomes a child of the one below it and pauses its clock.
  void PushModal(TModalWindow* modal);
  // Pops modal windows down to and including the first one from the top that the text names (by name
  // or by id written "%8x"), then starts the clock of the new top. The screen is never popped. A close
  // message passes the push count of its posting: the windows pushed after it stay on top, above the
  // window below those it pops, and none of them is the one it names.
  void PopModal(const str& text, uint64_t pushesBefore = TMessage::kEveryPush);
  // Pops every modal window above the bottom one (the screen), then starts the clock of the new top.
  void PopToScreen();
  void _PopModal();
  // Installs the bottom modal window, sized to the renderer's viewport; the manager owns it.
  void SetScreen(TScreen* screen);
  TScreen* GetScreen() const { return mScreen; }
  TModalWindow* GetTopModalWindow() const { return mModalStack.empty() ? nullptr : mModalStack.front(); }
  // The windows of the stack, top first.
  const std::list<TModalWindow*>& GetModalStack() const { return mModalStack; }
  // How many modal windows were pushed so far.
  uint64_t GetPushCount() const { return mPushCount; }

  // The focus window receives key events and untargeted messages. A window given the focus is told
  // which window had it; the window losing it is not told.
  TWindow* GetFocusWindow() const { return mFocus; }
  void SetFocusWindow(TWindow* window);

 private:
  template <class List, class Item>
  static bool Contains(const List& list, const Item& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  // Takes the item out; false when it was not there.
  template <class List, class Item>
  static bool Erase(List& list, const Item& item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
  }

  // Something of the game's is on the stack: a modal window above the screen, or a window on the
  // screen itself.
  bool HasScreenContent() const;
  // Draws the stack and the overlays; true when the frame reached the display.
  bool DrawFrame();
  // HandleEvent's work, its pass marked.
  void HandlePass(const TEvent& event);
  // The next message to deliver: the oldest of those queued, or else the oldest that scripts left.
  std::unique_ptr<TMessage> TakeNextMessage();
  // Whether that message is one a script posted.
  bool IsScriptsTurn() const;
  // At the end of a pass cut short, or of the scripts' share of a frame: what scripts posted waits behind
  // what the engine posts from now on.
  void DeferScriptMessages();
  // Calls f on every queued message.
  template <class F>
  void ForEachQueued(const F& f) {
    for (const TQueued& queued : mMessages) f(queued.message.get());
    for (const std::unique_ptr<TMessage>& message : mScriptBacklog) f(message.get());
  }
  // Takes the modal window out of the stack; the window above it, if any, moves onto the window below.
  // Returns the place after it.
  std::list<TModalWindow*>::iterator RemoveModal(std::list<TModalWindow*>::iterator at);
  void RouteMouseEvent(const TEvent& event);
  void SendToListeners(const TEvent& event);
  void TellListenersMouseLeft();

  TScreen* mScreen = nullptr;
  bool mStopDrawing = false;
  uint32_t mLastFrameTime = 0;
  // The frame that first showed the top modal window on top: that window's push number and the time.
  struct TShownTop {
    uint64_t push = 0;
    uint32_t at = 0;
  };
  TShownTop mShownTop;
  std::list<TModalWindow*> mModalStack;
  uint64_t mPushCount = 0;
  std::vector<TWindow*> mDestroyedWindows;
  std::list<TWindow*> mOverlayWindows;
  bool mTopModalOnly = false;
  bool mInvalid = true;
  std::list<TWindow*> mMouseListeners;
  TPoint mMousePoint;
  TWindow* mFocus = nullptr;
  TWindowScriptBase* mScript = nullptr;
  struct TQueued {
    std::unique_ptr<TMessage> message;
    bool byScript;
  };
  // In the order they were posted.
  std::deque<TQueued> mMessages;
  // What scripts posted that an earlier pass left undelivered, oldest first.
  std::deque<std::unique_ptr<TMessage>> mScriptBacklog;
  std::vector<TMessageListener*> mMessageListeners;
  // What the pass under way has spent on delivering messages.
  struct TDelivery {
    std::chrono::steady_clock::duration spent{};
    bool delivered = false;
  };
  TDelivery mDelivery;
  // What delivering the messages scripts posted has taken of the frame under way, in ms of the timer.
  struct TScriptShare {
    uint32_t spent = 0;
    bool delivered = false;
  };
  TScriptShare mScriptShare;
  bool mInPass = false;  // HandleEvent is under way
  uint32_t mPressCount = 0;
};
