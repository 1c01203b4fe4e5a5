#include "script/script.h"

#include <utility>

#include "core/debug.h"
#include "file/file.h"
#include "script/luabind.h"
#include "script/luaboundary.h"
#include "script/luachunk.h"
#include "script/luaobjectwrapper.h"
#include "script/luatable.h"
#include "script/luavalue.h"
#include "script/runbudget.h"
#include "script/scriptcode.h"
#include "script/scripterror.h"

namespace {

// The registry keys under which a state records the script that owns it and the function that makes
// the closures run inside the coroutine; their addresses are unique.
const char kOwnerKey = 0;
const char kClosureMakerKey = 0;

const char kDumpTableSource[] = R"lua(
function _Internal_DumpEntry( key, value, indent )
  local text = string.rep( " ", indent ) .. tostring( key ) .. " -> "
  if type( value ) == "table" then
    return text .. "{\n" .. _Internal_DumpTable( value, indent + 2 ) .. string.rep( " ", indent ) .. "}\n"
  end
  return text .. tostring( value ) .. "\n"
end

function _Internal_DumpTable( t, indent )
  if indent > 10 then
    return string.rep( " ", indent ) .. "...\n"
  end
  local text = ""
  table.foreach( t, function( key, value ) text = text .. _Internal_DumpEntry( key, value, indent ) end )
  return text
end

function DumpTable( t )
  DebugOut( "Dump Table: \n" .. _Internal_DumpTable( t, 2 ) )
  _accumulated_table_data = ""
end
)lua";

// Wraps a call of f with up to six arguments into a function of none. Kept in the registry, where no
// script can replace it.
const char kClosureMakerSource[] =
    "return function( f, ... ) local a1, a2, a3, a4, a5, a6 = ...; "
    "return function() f( a1, a2, a3, a4, a5, a6 ) end end";

// A handle's destructor may defer another: the list is emptied before any is deleted.
void DeleteTables(std::vector<std::unique_ptr<TLuaTable>>& tables) {
  std::vector<std::unique_ptr<TLuaTable>> doomed;
  doomed.swap(tables);
}

bool IsMainThread(lua_State* L) {
  const bool main = lua_pushthread(L) == 1;
  lua_pop(L, 1);
  return main;
}

}  // namespace

str TScript::mLuaPath = "assets/?;?;../?;../../?";

int LuaError(lua_State* L) {
  const str text = lua_gettop(L) == 0 ? str("nil") : hmLua::ErrorText(L, -1);
  WriteDbg("Lua error: %s", text.c_str());
  return 0;
}

void LuaDebugOut(const str& text) {}

TScript* TScript::GetOwner(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* owner = static_cast<TScript*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return owner;
}

TScript::TScript(lua_State* state) : mState(state ? state : mMemory.NewState()) {
  Pause();
  if (!state || (IsMainThread(state) && !GetOwner(state))) mOwnedState.reset(mState);
  mOwner = mOwnedState ? this : GetOwner(mState);
  LuaInit();
}

TScript::~TScript() = default;

void TScript::LuaInit() {
  lua_State* L = mState;
  const int top = lua_gettop(L);
  hmLua::OpenLibraries(L);
  hmLua::RegisterGlobal(L, "_ALERT", &LuaError);
  hmLua::RegisterGlobal(L, "DebugOut", &LuaDebugOut);
  if (hmLua::LoadText(L, kDumpTableSource, sizeof kDumpTableSource - 1, "=DumpTable") == 0) {
    CallWithHandler(0, 0);
  }
  lua_settop(L, top);
  if (!mOwnedState) return;
  // Only the owner is named: a script on a thread may be deleted long before the state.
  TLuaObjectWrapper::MainThread(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
  lua_pushlightuserdata(L, this);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pushlightuserdata(L, this);
  hmLua::SetGlobal(L, "_SCRIPT");
}

TScript* TScript::NewThread() {
  auto anchor = std::make_unique<TLuaThread>(mState);
  auto* script = new TScript(anchor->GetThread());
  script->mThreadAnchor = std::move(anchor);
  return script;
}

lua_State* TScript::GetCoroutine() const {
  return mCoroutine ? mCoroutine->GetThread() : nullptr;
}

bool TScript::CoroutineActive(int) const {
  return mCoroutine && lua_status(mCoroutine->GetThread()) == LUA_YIELD;
}

void TScript::DeferDeleteTable(TLuaTable* table) {
  mDeferredTables.emplace_back(table);
}

void TScript::DeleteAllDeferredTables() {
  if (!mDeferredTables.empty()) DeleteTables(mDeferredTables);
  if (mOwner && mOwner != this && !mOwner->mDeferredTables.empty()) DeleteTables(mOwner->mDeferredTables);
}

// One run of Lua that a script starts on a thread: bounded by the run budget, and told to the script
// owning the state.
class TScript::TRun {
 public:
  TRun(TScript* owner, lua_State* thread) : mOwner(owner) {
    // What the state's memory refused in an earlier run is told by then.
    if (mOwner && !TRunBudget::IsRunning()) mOwner->mMemory.ForgetRefusal();
    TRunBudget::Begin(thread);
    if (mOwner) {
      TScriptMemory::TEngineWork work(mOwner->mMemory);
      mOwner->OnRunStart();
    }
  }
  ~TRun() {
    if (mOwner) {
      TScriptMemory::TEngineWork work(mOwner->mMemory);
      mOwner->OnRunEnd(mFailed);
    }
    TRunBudget::End();
    if (!mOwner || TRunBudget::IsRunning()) return;
    if (mOwner->mMemory.TakeCollectionDue()) {
      // Protected: no error may leave a destructor, a finaliser's (whatever gave it) included.
      lua_State* L = mOwner->mState;
      hmLua::Protect(L, [L] { lua_gc(L, LUA_GCCOLLECT, 0); });
    }
    TScriptMemory::RestoreReserve();
  }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  // Sets the run's end from a Lua status: anything but success and a yield is a failure.
  int End(int status) {
    mFailed = status != 0 && status != LUA_YIELD;
    return status;
  }

 private:
  TScript* mOwner;
  bool mFailed = false;
};

int TScript::CallWithHandler(int argumentCount, int resultCount) {
  lua_State* L = mState;
  const int function = lua_gettop(L) - argumentCount;
  if (function < 1) {
    WriteDbg("TScript: a call of %d arguments without a function on the stack", argumentCount);
    return LUA_ERRRUN;
  }
  hmLua::PushCFunction<&HandleError>(L);
  lua_insert(L, function);
  int status;
  {
    TRun run(mOwner, L);
    status = run.End(hmLua::PCall(L, argumentCount, resultCount, function));
  }
  // Lua raises a refused block, and takes a C++ exception that reached it, without calling the handler,
  // and the handler may itself have failed: the error value becomes what _ALERT returns, as for any other
  // error.
  if (status == LUA_ERRMEM || status == LUA_ERRERR || !hmLua::IsLuaStatus(status)) {
    AlertMessage(L, RunError(L, status));
    lua_replace(L, -2);
  }
  // A run may fail because the run around it is out of budget, and that one's script code may be on
  // this thread.
  if (status != 0) TRunBudget::StopSoon(L);
  lua_remove(L, function);
  return status;
}

str TScript::RunError(lua_State* thread, int status) {
  if (status == LUA_ERRMEM && mOwner) {
    const str refusal = mOwner->mMemory.TakeRefusal();
    if (!refusal.empty()) return refusal;
  }
  // A C++ exception that reached Lua is told as the call that took it wrote it, led by its line already.
  if (!hmLua::IsLuaStatus(status)) return hmLua::ErrorText(thread, -1);
  return hmLua::Blame(thread, hmLua::ErrorText(thread, -1));
}

// The error handler of every protected call the script makes: the message, led by the script line
// that caused it, goes to _ALERT, and the error value becomes what _ALERT returns.
int TScript::HandleError(lua_State* L) {
  const str message = hmLua::Blame(L, hmLua::ErrorText(L, 1));
  AlertMessage(L, message);
  return 1;
}

void TScript::AlertMessage(lua_State* L, const str& message) {
  bool callable;
  {
    // The engine's own work, which the state's memory never refuses: a run that failed for want of
    // memory is still told.
    TScriptMemory::TEngineWork work(L);
    hmLua::GetGlobal(L, "_ALERT");
    callable = lua_isfunction(L, -1) && !TRunBudget::IsSpent();
    if (callable) lua_pushstring(L, message.c_str());
  }
  if (callable) {
    int status;
    {
      TRun run(GetOwner(L), L);
      status = run.End(hmLua::PCall(L, 1, 1, 0));
    }
    if (status == 0) return;
    TRunBudget::StopSoon(L);
  }
  lua_pop(L, 1);  // the error, or the _ALERT that is not a function
  hmLua::WriteRunFailure(message);
  lua_pushnil(L);
}

void TScript::Alert(const str& message) {
  const int top = lua_gettop(mState);
  AlertMessage(mState, message);
  lua_settop(mState, top);
}

void TScript::ShowError(const str& message) {
  // What the closing game stopped is no error of the script's to show.
  if (TRunBudget::IsClosing()) return;
  lua_State* L = mState;
  const int top = lua_gettop(L);
  bool defined;
  {
    TScriptMemory::TEngineWork work(L);  // as in AlertMessage
    hmLua::GetGlobal(L, "LuaErrorMessage");
    defined = !lua_isnil(L, -1);
    if (defined) lua_pushstring(L, message.c_str());
  }
  if (defined) CallWithHandler(1, 0);
  lua_settop(L, top);
}

void TScript::ReportError(const str& message) {
  Alert(message);
  ShowError(message);
}

int TScript::ResumeNested(lua_State* L) {
  lua_State* thread = lua_tothread(L, 1);
  TScript* owner = GetOwner(L);
  if (!thread || thread == L || !owner)
    return luaL_argerror(L, 1, "another thread of a script's state expected");
  const int count = lua_gettop(L) - 1;
  if (!lua_checkstack(thread, count + LUA_MINSTACK)) return luaL_error(L, "too many values to resume with");
  lua_xmove(L, thread, count);
  lua_setlevel(L, thread);  // nested resumes count as nested C calls, so that their depth is bounded
  int status;
  {
    TRun run(owner, thread);
    status = run.End(hmLua::Resume(thread, count));
  }
  if (status == 0 || status == LUA_YIELD) {
    const int results = lua_gettop(thread);
    if (!lua_checkstack(L, results + 1)) return luaL_error(L, "too many values to resume with");
    lua_pushboolean(L, 1);
    lua_xmove(thread, L, results);
    return results + 1;
  }
  owner->ReportError(owner->RunError(thread, status));
  TRunBudget::StopSoon(L);
  lua_pushboolean(L, 0);
  lua_xmove(thread, L, 1);
  return 2;
}

void TScript::PushClosureMaker() {
  lua_State* L = mState;
  lua_pushlightuserdata(L, const_cast<char*>(&kClosureMakerKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isnil(L, -1)) return;
  lua_pop(L, 1);
  if (hmLua::LoadText(L, kClosureMakerSource, sizeof kClosureMakerSource - 1, "=GetClosure") != 0 ||
      CallWithHandler(0, 1) != 0) {
    return;  // the error value stands in for the maker, and calling it fails
  }
  lua_pushlightuserdata(L, const_cast<char*>(&kClosureMakerKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

int TScript::RunFunction(int argumentCount, int resultCount) {
  lua_State* L = mState;
  DeleteDeferredTables();
  if (CoroutineActive() && resultCount <= 1) {
    PushClosureMaker();
    lua_insert(L, -(argumentCount + 2));
    const int status = CallWithHandler(argumentCount + 1, 1);
    if (status != 0) return status;
    lua_pushvalue(L, -1);
    if (InjectFunction()) {
      lua_pop(L, 1);
      if (resultCount == 1) lua_pushnil(L);
      return 0;
    }
    argumentCount = 0;
  }
  const int status = CallWithHandler(argumentCount, resultCount);
  if (status == 0) {
    if (!CoroutineActive() && resultCount == 1 && lua_isfunction(L, -1)) {
      if (IsPaused()) SetDelay(0, true, true, false);
      lua_pushvalue(L, -1);
      StartCoroutine(0);
    }
    return 0;
  }
  if (resultCount >= 2) {
    WriteDbg("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)", resultCount,
             status);
  }
  return status;
}

bool TScript::StartCoroutine(int argumentCount) {
  lua_State* L = mState;
  if (mCoroutineRunning) {
    lua_pop(L, argumentCount + 1);
    WriteDbg("lua_resume error: %s", "cannot resume non-suspended coroutine");
    return false;
  }
  mCoroutine = std::make_unique<TLuaThread>(L);
  return ResumeCoroutine(argumentCount + 1, argumentCount, "lua_resume error: %s") == 0;
}

int TScript::Resume(int argumentCount) {
  DeleteDeferredTables();
  if (!CoroutineActive()) {
    lua_pop(mState, argumentCount);
    WriteDbg("lua_resume ERROR: %s",
             mCoroutine ? "cannot resume non-suspended coroutine" : "cannot resume dead coroutine");
    return LUA_ERRRUN;
  }
  return ResumeCoroutine(argumentCount, argumentCount, "lua_resume ERROR: %s");
}

int TScript::ResumeCoroutine(int valueCount, int argumentCount, const char* errorFormat) {
  lua_State* co = mCoroutine->GetThread();
  // A resume with nothing to hand over (every pass of a waiting script) needs no room on its thread.
  if (valueCount > 0) {
    if (!lua_checkstack(co, valueCount + LUA_MINSTACK)) {
      lua_pop(mState, valueCount);
      WriteDbg(errorFormat, "stack overflow");
      return LUA_ERRMEM;
    }
    lua_xmove(mState, co, valueCount);
  }
  OnResume();
  lua_setlevel(mState, co);
  mCoroutineRunning = true;
  int status;
  {
    TRun run(mOwner, co);
    status = run.End(hmLua::Resume(co, argumentCount));
  }
  mCoroutineRunning = false;
  if (status == LUA_YIELD) {
    if (lua_gettop(co) > 0) lua_settop(co, 0);  // what it yielded is not used
    return 0;
  }
  return EndCoroutine(status, errorFormat);
}

int TScript::EndCoroutine(int status, const char* errorFormat) {
  str error;
  if (status != 0) {
    error = RunError(mCoroutine->GetThread(), status);
    hmLua::WriteRunFailure(error, errorFormat);
  }
  mCoroutine.reset();
  // Nothing is left to resume; told after, a handler may still ask for the next pass.
  Pause();
  if (status != 0)
    OnCoroutineError(error.c_str());
  else
    OnCoroutineReturned();
  return status;
}

bool TScript::Animate() {
  // A coroutine that ends, however, pauses the task as it goes.
  if (CoroutineActive())
    Resume(0);
  else
    Pause();
  return true;
}

bool TScript::InjectFunction() {
  lua_pop(mState, 1);
  return false;
}

bool TScript::RunScript(const str& fileName) {
  if (fileName.empty() || !TFile::Exists(fileName)) return false;
  str error;
  std::shared_ptr<TScriptCode> code = TScriptCode::Get(fileName, mLuaPath, &error);
  if (!code) {
    Alert(error.c_str());
    return false;
  }
  return RunCode(*code, fileName);
}

bool TScript::RunCode(const TScriptCode& code, const str& chunkName) {
  lua_State* L = mState;
  const int top = lua_gettop(L);
  bool ran = false;
  if (hmLua::LoadBytes(L, code.GetCode().c_str(), code.GetSize(), chunkName.c_str()) != 0) {
    Alert(hmLua::ErrorText(L, -1));
  } else {
    const int status = RunFunction(0, 1);
    ran = status == 0;
    // A run the game's closing stopped is no failure.
    if (!ran && !TRunBudget::IsClosing()) WriteDbg("Failed to run script %s: %d", chunkName.c_str(), status);
  }
  lua_settop(L, top);
  return ran;
}

bool TScript::DoLuaString(const str& text, int length) {
  lua_State* L = mState;
  const int top = lua_gettop(L);
  size_t size = text.length();
  if (length >= 0 && static_cast<size_t>(length) < size) size = length;
  const char* stage = "parsing";
  int status = hmLua::LoadText(L, text.c_str(), size, text.c_str());
  if (status == 0) {
    stage = "running";
    status = RunFunction(0, 1);
  }
  // A run-time error has gone to _ALERT already, which leaves no message.
  if (status != 0 && lua_isstring(L, -1)) {
    const char* message = lua_pushfstring(L, "Lua Error: %s\n\twhen %s", lua_tostring(L, -1), stage);
    WriteDbg("DoLuaString %s %s", message, text.c_str());
    ShowError(message);
  }
  lua_settop(L, top);
  return status == 0;
}

void TScript::SetGlobalString(const str& name, const str& value) {
  lua_pushstring(mState, value.c_str());
  hmLua::SetGlobal(mState, name.c_str());
}

str TScript::PopString() {
  str text = hmLua::Get<str>(mState, -1);
  lua_pop(mState, 1);
  return text;
}

TColor TScript::PopColor() {
  const TColor color = hmLua::GetColor(mState, -1, TColor());
  lua_pop(mState, 1);
  return color;
}
