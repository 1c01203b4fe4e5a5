#pragma once

#include <lua5.1/lua.hpp>

#include <memory>
#include <vector>

#include "core/color.h"
#include "core/str.h"
#include "script/scriptmemory.h"
#include "task/animtask.h"

class TLuaTable;
class TLuaThread;
class TScriptCode;

// The host of one Lua state, or of one thread of another script's state (NewThread). It runs Lua files
// and text, calls functions on the stack, and is a timed task: a function that a chunk returns becomes
// the script's coroutine, which each due pass of the task's list resumes until it ends.
//
// The coroutine always runs on a Lua thread of its own, so GetState() is never suspended and an error
// in the coroutine leaves it usable. Every state opens the base, string and table libraries only, and
// loads files through the engine's file layer; binary chunks come only from TScriptCode.
//
// Every run of Lua that the script starts (a call, a resume) is bounded in time (TRunBudget) and in
// memory (TScriptMemory), and its errors are told with the script line that caused them (hmLua::Blame)
// before they reach _ALERT.
class TScript : public TAnimTask {
  HM_CLASS(TScript, TAnimTask)

 public:
  // Hosts the state, or a new one when null; a main state given here is closed with the script. The
  // task is on the platform timer and paused.
  explicit TScript(lua_State* state = nullptr);
  ~TScript() override;
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

  // The thread the script's calls run on: its own main state, or the thread NewThread made.
  lua_State* GetState() const { return mState; }
  // The thread of the current coroutine; null before the first and after one ended.
  lua_State* GetCoroutine() const;
  // The memory of the state (of the script that owns it).
  TScriptMemory& GetMemory() { return mOwner ? mOwner->mMemory : mMemory; }

  // A new paused script, owned by the caller, on a new thread of this script's state (sharing its
  // globals). This script's state must outlive it.
  TScript* NewThread();

  // True while the coroutine is suspended in a yield. The argument is not used.
  bool CoroutineActive(int unused = 0) const;
  // Resumes the suspended coroutine with the top argumentCount values of GetState() as the results of
  // its yield (they are popped). 0 when it yielded again or ended; a Lua error status otherwise, after
  // "lua_resume ERROR: %s".
  int Resume(int argumentCount);
  // Starts the function below the top argumentCount values of GetState() as the coroutine (all are
  // popped) and runs it to its first yield. False, after "lua_resume error: %s", when it failed or the
  // current coroutine is running. The task's delay is left alone unless the coroutine ends (Animate).
  bool StartCoroutine(int argumentCount);
  // The task's step: resumes the coroutine. Whenever the coroutine ends, however it was resumed, the
  // task is paused (before OnCoroutineError, which may set a delay again).
  bool Animate() override;
  // Hook for running the function at the top of GetState() inside the suspended coroutine. It always
  // pops the function; true when the coroutine took it. This base class takes nothing.
  virtual bool InjectFunction();

  // Calls the function below the top argumentCount values of GetState() with _ALERT as the error
  // handler, leaving resultCount results (or the error value) in their place; returns the Lua status.
  // While the coroutine waits, a call asking at most one result runs inside it when InjectFunction
  // takes it (carrying at most six arguments). A single function result, outside the coroutine, starts
  // as the coroutine and sets the task to run on every pass.
  int RunFunction(int argumentCount, int resultCount);
  // Runs a Lua file (a resource name) through the compiled-code cache; true when it ran without error.
  // A missing file gives false without a message.
  bool RunScript(const str& fileName);
  // Runs compiled code as RunScript does; chunkName names it in messages.
  bool RunCode(const TScriptCode& code, const str& chunkName);
  // Compiles and runs Lua source text (length -1: all of it); true when it ran without error. Errors are
  // written to the debug log and handed to a script-defined LuaErrorMessage. The stack is left as it was.
  bool DoLuaString(const str& text, int length = -1);

  void SetGlobalString(const str& name, const str& value);
  // Pops the value at the top of the stack as text ("" unless a string or number).
  str PopString();
  // Pops the table at the top of the stack as a colour: elements 1 to 4, each 0 when missing.
  TColor PopColor();

  // Takes the handle; it is deleted at the start of the next RunFunction or Resume of a script of this
  // state, or with the script.
  void DeferDeleteTable(TLuaTable* table);

  // The script that owns L's Lua state (the one that made it or was given its main thread), or null.
  static TScript* GetOwner(lua_State* L);

  // Lua (a thread, values...): resumes the thread with the values as a run of its own, with a budget
  // nested in the current run's. Answers true and what the thread yielded or returned; or, when the
  // thread failed, false and the error, after reporting it (ReportError). Library code uses it to run
  // script code that may wait without letting its errors end the code that called it.
  static int ResumeNested(lua_State* L);

  // Reports an error of script code: the debug log through _ALERT (written directly when a script made
  // _ALERT unusable) and a script-defined LuaErrorMessage.
  void ReportError(const str& message);

  // The search path that RunScript hands to TScriptCode::Get.
  static str mLuaPath;

 protected:
  // Told when the coroutine ended with an error (already written to the debug log), after it is gone
  // and the task paused.
  virtual void OnCoroutineError(const char* message) {}
  // Told when the coroutine returned, after it is gone and the task paused.
  virtual void OnCoroutineReturned() {}
  // Told just before the coroutine runs again (or for the first time).
  virtual void OnResume() {}
  // Told by the script that owns the state around every run of Lua it starts (nested runs included), so
  // that a run that fails can be undone where it left things half done. Outside the run's protected
  // call: Lua work in them goes through hmLua::Protect.
  virtual void OnRunStart() {}
  virtual void OnRunEnd(bool failed) {}
  // Calls the script's LuaErrorMessage with the message, when it defines one.
  void ShowError(const str& message);
  // Opens the libraries and defines _ALERT, DebugOut, the table dump functions and (when this script
  // owns its state) _SCRIPT.
  void LuaInit();
  // Calls the function below the top argumentCount values of GetState() at once, in protected mode
  // with _ALERT as the error handler (never inside the coroutine); returns the Lua status.
  int CallWithHandler(int argumentCount, int resultCount);

 private:
  class TRun;

  static int HandleError(lua_State* L);
  // Hands the message to _ALERT, as a run of its own, or writes it when a script made _ALERT unusable
  // or the run is out of budget; leaves what _ALERT returned (nil when it failed) at the top of the stack.
  static void AlertMessage(lua_State* L, const str& message);
  // Before every run the engine starts: a pass of a waiting script mostly finds none.
  void DeleteDeferredTables() {
    if (!mDeferredTables.empty() || (mOwner && !mOwner->mDeferredTables.empty())) DeleteAllDeferredTables();
  }
  void DeleteAllDeferredTables();
  // Hands the message to _ALERT, or writes it when _ALERT is not a function or fails; the stack is left
  // as it was.
  void Alert(const str& message);
  // Pushes the function that wraps a call and its arguments into a function of none.
  void PushClosureMaker();
  // Moves valueCount values from GetState() to the coroutine and resumes it with argumentCount of them.
  // Inline in its callers, as every pass of a waiting script resumes through it.
  [[gnu::always_inline]] inline int ResumeCoroutine(int valueCount, int argumentCount,
                                                    const char* errorFormat);
  // The coroutine returned or failed with the status: it is gone, and its error told.
  int EndCoroutine(int status, const char* errorFormat);
  // The message of a run on the thread that failed with the status, led by the script line: the error
  // value at the top of its stack, or what the state's memory refused.
  str RunError(lua_State* thread, int status);

  struct TCloseState {
    void operator()(lua_State* L) const { lua_close(L); }
  };

  // The memory of the state this script owns; it outlives the state.
  TScriptMemory mMemory;
  // Declared before all below, so closed after them: they live in the state. Set when this script owns it.
  std::unique_ptr<lua_State, TCloseState> mOwnedState;
  lua_State* mState;
  std::unique_ptr<TLuaThread> mThreadAnchor;  // set for a script made by NewThread
  std::vector<std::unique_ptr<TLuaTable>> mDeferredTables;
  TScript* mOwner;                         // the script owning the state (this when it owns it)
  std::unique_ptr<TLuaThread> mCoroutine;  // the thread of the current coroutine
  bool mCoroutineRunning = false;          // inside a resume of mCoroutine
};

// The _ALERT function: writes "Lua error: %s" with the value at the top of the stack; no results.
int LuaError(lua_State* L);
// The DebugOut function: does nothing.
void LuaDebugOut(const str& text);
