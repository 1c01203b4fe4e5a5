#pragma once

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/str.h"
#include "window/scriptwidgets.h"
#include "window/windowscriptbase.h"

class TBoundGlobals;
class TFlashHost;
class TLuaTable;
class TMessage;
class TModalWindow;
class TWindow;
struct lua_State;

// The one Lua script that builds and drives the screens. It binds the window operations as Lua globals,
// keeps the Lua type names of window classes and the stack of parents that created windows go into,
// and runs the screen library, the Lua half of the window API. Screens are Lua files that describe
// windows as nested tables; the flow between screens runs as the script's coroutine, which waits for
// messages in HandleGetMessage.
//
// The coroutine runs on a thread of its own. When it fails, however and whenever (an error, a stop for
// running too long, an engine exception, refused memory, a return from the flow; in its own code or a
// screen's; before or after any wait, whatever resumed it), the error is reported (debug log and the script's
// LuaErrorMessage). A flow that RunFlow started is then started again at the next pass over no screen: every
// screen is closed, and the flow builds its first one (the game's main menu) anew. Its failures count in a
// row unless the player pressed a key or a mouse button (TWindowManager::GetPressCount, which no script can
// raise) after the flow first waited since it last started: a flow that fails before it waits, or again
// and again while the player does nothing, cannot keep itself going, while one that fails now and then
// as the player plays starts again each time. Once it has been started again kFlowRestarts times and
// failed each time in a row, or when RunFlow started no flow, a fresh coroutine waits for commands in its
// place, so Lua text that the game runs next (a DoModal) still runs inside a coroutine and messages do
// not pile up. A flow given up so, or whose file cannot be run or gives no flow, ends the game with its error
// in a message box (TPlatform::ExitWithError). A flow stopped because the game is closing did not fail: it is
// neither started again nor given up, and ends with the game; no flow starts once the game is closing.
class TWindowScript : public TWindowScriptBase {
  HM_CLASS(TWindowScript, TWindowScriptBase)

 public:
  // The wait state while the coroutine waits in HandleGetMessage.
  static constexpr int kWaitingForMessage = 3;
  // How often a flow that fails in a row is started again.
  static constexpr int kFlowRestarts = 3;
  // What scripts may have the engine hold: windows that exist (a screen of ours has some hundreds at
  // most; a search by name may visit them all) and messages that wait to be delivered (ours post a few
  // at a time).
  static constexpr size_t kMostWindows = 20000;
  static constexpr size_t kMostQueuedMessages = 10000;

  // Hosts the state, or a new one when null. The widgets give the built-in window types and what the
  // window operations know of texts, pictures and buttons (null: the plain window only).
  explicit TWindowScript(lua_State* state, std::unique_ptr<TScriptWidgets> widgets = nullptr);
  // Stops a movie that is still playing.
  ~TWindowScript() override;

  // The parent stack.
  void PushWindow(TWindow* window) override;
  void PopWindow() override;
  void NewModalWindow(TWindow* window) override;
  TWindow* GetParentWindow() const { return mParents.empty() ? nullptr : mParents.back(); }

  // Window types: the Lua function of the name (called with a description) makes a window of the class.
  // Names are Lua identifiers; a later registration of a name replaces the class.
  void AddWindowType(const str& name, int classId) override;
  int GetXSellWindowClassId() const override;

  // Runs the flow's file, and again should the flow fail; a file that cannot be run ends the game. False,
  // running nothing, once the game is closing.
  bool RunFlow(const str& fileName) override;
  // Starts a failed flow again, or resumes the flow.
  bool Animate() override;

  bool EnableStringTable(bool enable) override;
  bool IsStringTableEnabled() const override { return mStringTable; }

  // Takes the message (a substitute of type 8 when there is none, while the coroutine waits) and the
  // command: resumes the waiting coroutine with them, or queues them for the script's next
  // WaitForMessage while it runs. True when it took them.
  bool OnMessage(std::unique_ptr<TMessage> message, TLuaFunction* command) override;
  // Resumes the waiting coroutine with nil and the function at the top of the stack as the command.
  bool InjectFunction() override;
  int GetWaitState() const { return mWaitState; }
  // A wait for the next pass has no time of its own: a message resumes the coroutine at once, and it
  // is resumed in whatever pass comes next. Only commands queued for it while it ran (run one after
  // each wait that brought no message) ask for passes.
  uint32_t GetIdleWait() const override;

  // Binds the function at the top of the stack (popped; made by hmLua::PushFunction) as the Lua global of
  // that name for the window: when the window is destroyed, the function is revoked and does nothing.
  void BindWindowGlobal(TWindow* window, const char* name);
  // Forgets the window on the parent stack and unbinds its globals.
  void OnDestroyWindow(TWindow* window) override;

  // Lua GenericCreate (a description table): makes and initialises a window of the description's
  // "typename" under the current parent, which it then becomes.
  int CreateCustomWindow(lua_State* L);
  // The current parent adopts the window, which reads the description at the top of L's stack; the window
  // becomes the current parent. False when the parent refuses it.
  bool InitWindow(TWindow* window, lua_State* L);
  // Lua PostCreate: the current parent reads the description again, now that its children exist.
  void PostChildCreate(TLuaTable* description, const str& typeName);

  // Lua HandleGetMessage (an optional delay in ms): waits for a message, a command or the delay.
  int HandleGetMessage(lua_State* L);
  // A close message naming the current parent ("%8x" of its id).
  TMessage* CreateCloseMessage();
  // Lua PostMessage and PostMessageToParent (a boxed message): posts it to the window manager; to the
  // window the top modal window was pushed onto.
  int PostWindowMessage(lua_State* L);
  int PostWindowMessageToParent(lua_State* L);

  // The Lua window operations: windows are found by name under the top modal window (or the modals
  // below it) or under the current parent; a name that matches nothing is ignored.
  str GetLabel(const str& name);
  void SetLabel(const str& name, const str& text);
  void SetBitmap(const str& name, const str& file, float scale);
  bool ImageLoaded(const str& name);
  void SetPosition(const str& name, int x, int y);
  // Lua SetCommand (a button name, a function).
  int SetCommand(lua_State* L);
  void SetWindowName(const str& name);
  // Lua DestroyWindow (a window name): only a window that a script made; none without a name.
  int DestroyWindow(lua_State* L);
  void SelectLayer(int layer);
  void FitToChildren();
  bool EnableWindow(const str& name, bool enable);
  bool GetButtonToggleState(const str& name);
  void SetButtonToggleState(const str& name, bool on);
  void SetFocus(const str& name);
  // Fills the rectangle (left, top, right, bottom) with the colour (red, green, blue, alpha) at once,
  // clipped to the screen.
  void FillRect(TLuaTable* rectangle, TLuaTable* color);
  void UpdateWindow();
  // Lua PushModal (a name): pushes a new modal window of that name; its id as "%8x".
  int PushModal(lua_State* L);
  void PopModal(const str& nameOrId);
  void ClearModalChildren();
  // The number of modal windows on the stack.
  int GetWindowDepth();
  // Lua _GetString: the label's text with the parameters put in as they are (a script's parameter may be
  // a player's name).
  str LookupString(const str& id, const str& p1, const str& p2, const str& p3, const str& p4, const str& p5);
  bool StartMovie(const str& file, bool translate, bool allowInput);
  bool IsMoviePlaying();
  void StopMovie();

 protected:
  // Hands a failed flow's error to the script's LuaErrorMessage, and starts the flow again at the next
  // pass or puts a flow that waits for commands in its place. The task was paused as the coroutine ended.
  void OnCoroutineError(const char* message) override;
  // The game's flow never ends while the game runs: one that returned is a failure like any other.
  void OnCoroutineReturned() override;
  void OnResume() override { mWaitsForNextPass = false; }
  // A run that failed leaves the parent stack and the default style as it found them.
  void OnRunStart() override;
  void OnRunEnd(bool failed) override;

 private:
  void BindGlobals();
  void RunLibrary();
  void StartIdleFlow();
  // Closes every screen and runs the flow's file again.
  void RestartFlow();
  // Runs the flow's file; false, having given the flow up, when it cannot be run or gives no flow.
  bool StartFlowFile();
  // The window manager's count of the player's presses.
  static uint32_t PressCount();
  // The flow is not started again: without its first screen the game cannot go on, and ends telling the
  // player why.
  void GiveUpFlow(const str& why);
  // The first window of the name under the top modal window, then under each modal window below it.
  TWindow* FindInModals(const str& name) const;
  TWindow* FindUnderTopModal(const str& name) const;
  TWindow* FindUnderParent(const str& name) const;
  // Pushes the message for Lua: the Lua message a wrapper carries, or the message boxed.
  void PushMessage(lua_State* L, std::unique_ptr<TMessage> message);
  // Pushes the value of that name that the screen library handed over; false, pushing nothing, when the
  // library did not load.
  bool PushFromLibrary(const char* name);
  int PostFromLua(lua_State* L, bool toParent);
  // Raises an error naming the function when the windows that exist are at kMostWindows.
  static void RefuseWindowPastBound(lua_State* L, const char* function);

  std::vector<TWindow*> mParents;
  std::map<str, int> mWindowTypes;
  int mWaitState = 1;
  bool mWaitsForNextPass = false;  // suspended in HandleGetMessage with a delay of 0
  bool mStringTable = false;
  std::unique_ptr<TFlashHost> mMovie;
  std::unique_ptr<TScriptWidgets> mWidgets;
  std::map<TWindow*, std::unique_ptr<TBoundGlobals>> mWindowGlobals;  // the globals bound to each window
  std::unordered_set<TWindow*> mScriptWindows;                        // the windows scripts made
  std::unique_ptr<TLuaTable> mLibrary;  // what the screen library handed over (its TypeFunction)
  struct TRunMark {
    size_t parents;  // the depth of the parent stack
    int style;       // a registry reference of the default style
  };
  std::vector<TRunMark> mRunMarks;  // one for each run under way, the innermost last
  bool mStartingIdleFlow = false;
  str mFlowFile;             // what RunFlow ran
  int mFlowFailures = 0;     // failures of the flow in a row
  bool mFlowWaited = false;  // the flow has waited since it last started
  uint32_t mPressesAtFirstWait = 0;
  bool mRestartDue = false;  // the flow failed and starts again at the next pass
};

// A new message of the type and name, with no target.
TMessage* CreateNamedMessage(int type, const str& name);
