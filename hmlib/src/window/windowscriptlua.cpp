// The window script's Lua side: its globals, the screen library, messages crossing into the coroutine
// and windows made from descriptions.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "core/debug.h"
#include "core/runcharge.h"
#include "platform/flashhost.h"
#include "platform/platform.h"
#include "script/boundglobals.h"
#include "script/luabind.h"
#include "script/luaboundary.h"
#include "script/luachunk.h"
#include "script/luatable.h"
#include "script/luavalue.h"
#include "script/runbudget.h"
#include "script/scripterror.h"
#include "window/messagelua.h"
#include "window/modalwindow.h"
#include "window/screeninit.h"
#include "window/scriptwidgets.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"
#include "window/windowstyle.h"

namespace {

// Waits for commands in place of a screen flow that failed: Lua text run next (a DoModal) runs inside it.
const char kIdleFlowSource[] = "return function() while true do WaitForMessage() end end";

bool StringToClipboard(const str& text) {
  TPlatform* platform = TPlatform::GetInstance();
  return platform && platform->StringToClipboard(text);
}

TModalWindow* TopModal() {
  TWindowManager* manager = TWindowManager::GetInstance();
  return manager ? manager->GetTopModalWindow() : nullptr;
}

bool IsIdentifier(const str& name) {
  const char* c = name.c_str();
  if (!std::isalpha(static_cast<unsigned char>(*c)) && *c != '_') return false;
  for (; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
  }
  return true;
}

}  // namespace

TWindowScript::TWindowScript(lua_State* state, std::unique_ptr<TScriptWidgets> widgets)
    : TWindowScriptBase(state), mWidgets(widgets ? std::move(widgets) : std::make_unique<TScriptWidgets>()) {
  BindGlobals();
  InstallMessageMetatable(GetState());
  RunLibrary();
  for (const TScriptWidgets::TType& type : mWidgets->GetTypes()) AddWindowType(type.name, type.classId);
}

void TWindowScript::BindGlobals() {
  lua_State* L = GetState();
  using hmLua::RegisterGlobal;
  RegisterGlobal(L, "PostCreate", this, &TWindowScript::PostChildCreate);
  RegisterGlobal(L, "GetLabel", this, &TWindowScript::GetLabel);
  RegisterGlobal(L, "SetLabel", this, &TWindowScript::SetLabel);
  RegisterGlobal(L, "_SetBitmap", this, &TWindowScript::SetBitmap);
  RegisterGlobal(L, "SetPosition", this, &TWindowScript::SetPosition);
  RegisterGlobal(L, "SetCommand", this, &TWindowScript::SetCommand);
  RegisterGlobal(L, "SetWindowName", this, &TWindowScript::SetWindowName);
  RegisterGlobal(L, "FillRect", this, &TWindowScript::FillRect);
  RegisterGlobal(L, "GetTimer", &TPlatform::Timer);
  RegisterGlobal(L, "GetConfig", &TPlatform::GetConfig);
  RegisterGlobal(L, "IsEnabled", &TPlatform::IsEnabled);
  RegisterGlobal(L, "DoSelectLayer", this, &TWindowScript::SelectLayer);
  RegisterGlobal(L, "EnableWindow", this, &TWindowScript::EnableWindow);
  RegisterGlobal(L, "GetButtonToggleState", this, &TWindowScript::GetButtonToggleState);
  RegisterGlobal(L, "SetButtonToggleState", this, &TWindowScript::SetButtonToggleState);
  RegisterGlobal(L, "PopWindow", this, &TWindowScript::PopWindow);
  RegisterGlobal(L, "RealSetFocus", this, &TWindowScript::SetFocus);
  RegisterGlobal(L, "StringToClipboard", &StringToClipboard);
  RegisterGlobal(L, "UpdateWindow", this, &TWindowScript::UpdateWindow);
  RegisterGlobal(L, "PushModal", this, &TWindowScript::PushModal);
  RegisterGlobal(L, "ClearModalChildren", this, &TWindowScript::ClearModalChildren);
  RegisterGlobal(L, "GetWindowDepth", this, &TWindowScript::GetWindowDepth);
  RegisterGlobal(L, "DoPopModal", this, &TWindowScript::PopModal);
  RegisterGlobal(L, "HandleGetMessage", this, &TWindowScript::HandleGetMessage);
  RegisterGlobal(L, "GenericCreate", this, &TWindowScript::CreateCustomWindow);
  RegisterGlobal(L, "CreateNamedMessage", &CreateNamedMessage);
  RegisterGlobal(L, "CreateCloseMessage", this, &TWindowScript::CreateCloseMessage);
  RegisterGlobal(L, "PostMessage", this, &TWindowScript::PostWindowMessage);
  RegisterGlobal(L, "PostMessageToParent", this, &TWindowScript::PostWindowMessageToParent);
  RegisterGlobal(L, "_GetString", this, &TWindowScript::LookupString);
  RegisterGlobal(L, "StartMovie", this, &TWindowScript::StartMovie);
  RegisterGlobal(L, "IsMoviePlaying", this, &TWindowScript::IsMoviePlaying);
  RegisterGlobal(L, "StopMovie", this, &TWindowScript::StopMovie);
  RegisterGlobal(L, "ImageLoaded", this, &TWindowScript::ImageLoaded);
  RegisterGlobal(L, "DestroyWindow", this, &TWindowScript::DestroyWindow);
  RegisterGlobal(L, "DoFitToChildren", this, &TWindowScript::FitToChildren);
  hmLua::SetCharge(L, "FillRect", TRunCharge::kUpdate);  // draws at once
  // What keeps its text, or hands it on: a window's name, a message's (a transition's runs), the clipboard.
  for (const char* name : {"SetWindowName", "CreateNamedMessage", "StringToClipboard"}) {
    hmLua::RefuseTextsWithNul(L, name);
  }
}

void TWindowScript::RunLibrary() {
  lua_State* L = GetState();
  const int top = lua_gettop(L);
  if (hmLua::LoadText(L, kScreenInit, kScreenInitLength, "=gScreenInit") != 0) {
    WriteDbg("Lua error: %s", lua_tostring(L, -1));
  } else {
    // What only the library may call.
    lua_newtable(L);
    hmLua::PushCFunction<&TScript::ResumeNested>(L);
    lua_setfield(L, -2, "ResumeNested");
    hmLua::PushCFunction<&TWindowScriptBase::PushQueue>(L);
    lua_setfield(L, -2, "Queue");
    if (CallWithHandler(1, 1) == 0 && lua_istable(L, -1)) mLibrary = std::make_unique<TLuaTable>(L);
  }
  lua_settop(L, top);
}

bool TWindowScript::PushFromLibrary(const char* name) {
  lua_State* L = GetState();
  if (!mLibrary) {
    WriteDbg("The screen library did not load: it has no %s", name);
    return false;
  }
  mLibrary->Push(L);
  lua_getfield(L, -1, name);
  lua_remove(L, -2);
  return true;
}

void TWindowScript::BindWindowGlobal(TWindow* window, const char* name) {
  std::unique_ptr<TBoundGlobals>& globals = mWindowGlobals[window];
  if (!globals) globals = std::make_unique<TBoundGlobals>(GetState());
  globals->Keep(name);
}

void TWindowScript::AddWindowType(const str& name, int classId) {
  // Scripts call it by its name.
  if (!IsIdentifier(name)) {
    WriteDbg("AddWindowType: \"%s\" is not a Lua name", name.c_str());
    return;
  }
  mWindowTypes[name] = classId;
  lua_State* L = GetState();
  const int top = lua_gettop(L);
  if (PushFromLibrary("TypeFunction")) {
    lua_pushstring(L, name.c_str());
    if (CallWithHandler(1, 1) == 0) hmLua::SetGlobal(L, name.c_str());
  }
  lua_settop(L, top);
}

void TWindowScript::OnDestroyWindow(TWindow* window) {
  mParents.erase(std::remove(mParents.begin(), mParents.end(), window), mParents.end());
  mWindowGlobals.erase(window);
  mScriptWindows.erase(window);
}

void TWindowScript::RefuseWindowPastBound(lua_State* L, const char* function) {
  if (TWindow::GetCount() < kMostWindows) return;
  hmLua::ScriptError(L, "%s: the most windows there may be (%d) exist", function, int(kMostWindows));
}

int TWindowScript::PushModal(lua_State* L) {
  const str name = hmLua::Get<str>(L, 1);
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return 0;
  RefuseWindowPastBound(L, "PushModal");
  auto* modal = new TModalWindow();
  modal->SetName(name);
  manager->PushModal(modal);
  hmLua::Push(L, modal->GetWindowIdText());
  return 1;
}

int TWindowScript::CreateCustomWindow(lua_State* L) {
  lua_settop(L, 1);
  TLuaTable description(L, 1);
  const str typeName = TWindowStyle(&description).GetString("typename", "");
  const auto type = mWindowTypes.find(typeName);
  if (type == mWindowTypes.end() || !GetParentWindow()) return 0;
  RefuseWindowPastBound(L, "GenericCreate");
  TWindow* window = TWindow::CreateFromId(type->second);
  if (window && !InitWindow(window, L)) delete window;  // refused by its parent: in no tree
  return 0;
}

bool TWindowScript::InitWindow(TWindow* window, lua_State* L) {
  TWindow* parent = GetParentWindow();
  if (!parent || !parent->AdoptChild(window, true)) return false;
  mScriptWindows.insert(window);
  TLuaTable description(L, lua_gettop(L));
  TWindowStyle style(&description);
  window->Init(style);
  PushWindow(window);
  // What the library's DistributeX and DistributeY divide.
  lua_pushnumber(L, window->GetWindowWidth());
  hmLua::SetGlobal(L, "gDialogWidth");
  lua_pushnumber(L, window->GetWindowHeight());
  hmLua::SetGlobal(L, "gDialogHeight");
  return true;
}

void TWindowScript::PushMessage(lua_State* L, std::unique_ptr<TMessage> message) {
  if (const auto* wrapper = GetCast<TLuaMessageWrapper>(message.get())) {
    wrapper->GetLuaMessage().Push(L);
  } else {
    hmLua::Push<TMessage*>(L, message.release());
  }
}

bool TWindowScript::OnMessage(std::unique_ptr<TMessage> message, TLuaFunction* command) {
  lua_State* L = GetState();
  const int top = lua_gettop(L);
  if (!CoroutineActive()) {
    // Sent from code the coroutine itself runs (or with no coroutine): queued for its next wait.
    if (message) {
      PushMessage(L, std::move(message));
      AddToQueue("gMessageQueue");
    }
    if (command) {
      command->Push(L);
      AddToQueue("gCommandQueue");
    }
    lua_settop(L, top);
    return true;
  }
  // Waiting in HandleGetMessage, or suspended in the library's Yield, which runs the command and
  // queues the message again.
  if (message) {
    PushMessage(L, std::move(message));
  } else if (mWaitState == kWaitingForMessage) {
    PushMessage(L, std::make_unique<TMessage>(TMessage::kLuaAction, str(), nullptr));
  } else {
    lua_pushnil(L);
  }
  if (command) command->Push(L);
  if (Resume(command ? 2 : 1) != 0) mWaitState = 0;
  lua_settop(L, top);
  return true;
}

bool TWindowScript::InjectFunction() {
  lua_State* L = GetState();
  if (!CoroutineActive()) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushnil(L);
  lua_insert(L, -2);
  // A coroutine that fails has taken the function all the same: run again outside, it would run twice.
  Resume(2);
  return true;
}

uint32_t TWindowScript::GetIdleWait() const {
  if (mWaitsForNextPass) {
    lua_State* L = GetState();
    hmLua::GetGlobal(L, "gCommandQueue");
    const bool commandsQueued = lua_istable(L, -1) && lua_objlen(L, -1) > 0;
    lua_pop(L, 1);
    if (!commandsQueued) return kNotDue;
  }
  return TWindowScriptBase::GetIdleWait();
}

int TWindowScript::HandleGetMessage(lua_State* L) {
  // Script code that the flow runs waits on a thread of its own, whose wait passes through to the flow.
  if (L == GetState()) return hmLua::ScriptError(L, "only the screen flow waits for messages");
  if (lua_gettop(L) == 1) {
    const uint32_t delay = uint32_t(std::max(0, hmLua::ToInt(hmLua::ToNumber(L, 1))));
    SetDelay(delay, true, true, false);
    mWaitsForNextPass = delay == 0;
  } else {
    Pause();
  }
  mWaitState = kWaitingForMessage;
  // The player's presses count from here (OnCoroutineError).
  if (!mFlowWaited) {
    mFlowWaited = true;
    mPressesAtFirstWait = PressCount();
  }
  lua_settop(L, 0);
  hmLua::GetGlobal(L, "gYieldResult");
  return lua_yield(L, 1);
}

int TWindowScript::PostFromLua(lua_State* L, bool toParent) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager || !hmLua::Get<TMessage*>(L, 1)) return 0;
  if (manager->GetQueuedMessageCount() >= kMostQueuedMessages) {
    return hmLua::ScriptError(L, "%s: %d messages wait to be delivered; no more are queued",
                              toParent ? "PostMessageToParent" : "PostMessage", int(kMostQueuedMessages));
  }
  auto wrapper = std::make_unique<TLuaMessageWrapper>(L, 1);
  if (toParent) {
    TModalWindow* top = TopModal();
    wrapper->SetTarget(top ? top->GetParent() : nullptr);
  } else if (!manager->HasWindow(wrapper->GetTarget())) {
    // A message the script kept may name a window that has gone since.
    wrapper->SetTarget(nullptr);
  }
  if (wrapper->GetType() == TMessage::kCloseWindow) wrapper->SetPushesBefore(manager->GetPushCount());
  manager->PostScriptMessage(wrapper.release());
  return 0;
}

int TWindowScript::PostWindowMessage(lua_State* L) {
  return PostFromLua(L, false);
}

int TWindowScript::PostWindowMessageToParent(lua_State* L) {
  return PostFromLua(L, true);
}

int TWindowScript::DestroyWindow(lua_State* L) {
  const str name = hmLua::Get<str>(L, 1);
  // An empty name would find the first window without one (a misspelt variable reads nil).
  if (name.empty()) return hmLua::ScriptError(L, "DestroyWindow: no window name given");
  TWindow* window = FindUnderParent(name);
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!window || !window->GetParent() || !manager) return 0;
  // A widget's own parts (a slider's handle, a button's pictures) and windows that engine or game code
  // made keep their makers' pointers to them.
  if (!mScriptWindows.count(window)) {
    return hmLua::ScriptError(L, "DestroyWindow: \"%s\" was not made by a script", name.c_str());
  }
  // So may a window of an engine or game class keep pointers to the windows described inside it.
  for (const TWindow* above = window->GetParent(); above != GetParentWindow(); above = above->GetParent()) {
    if (std::strcmp(above->GetTypeName(), "TWindow") != 0 &&
        std::strcmp(above->GetTypeName(), "TModalWindow") != 0) {
      return hmLua::ScriptError(L, "DestroyWindow: \"%s\" belongs to the %s \"%s\"", name.c_str(),
                                above->GetTypeName(), above->GetName().c_str());
    }
  }
  window->GetParent()->OrphanChild(window);
  manager->SafeDestroyWindow(window);
  return 0;
}

int TWindowScript::SetCommand(lua_State* L) {
  const str name = hmLua::Get<str>(L, 1);
  if (!lua_isfunction(L, 2)) {
    return hmLua::ScriptError(L, "SetCommand: the command of \"%s\" is a %s, not a function", name.c_str(),
                              luaL_typename(L, 2));
  }
  lua_settop(L, 2);
  auto command = std::make_unique<TLuaFunction>(L);
  TWindow* window = FindUnderTopModal(name);
  if (window && mWidgets->IsButton(window)) mWidgets->SetCommand(window, std::move(command));
  return 0;
}

uint32_t TWindowScript::PressCount() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  return manager ? manager->GetPressCount() : 0;
}

bool TWindowScript::RunFlow(const str& fileName) {
  mFlowFile = fileName;
  mFlowFailures = 0;
  // Screens built as the game closes would only be closed again.
  if (TRunBudget::IsClosing()) return false;
  return StartFlowFile();
}

bool TWindowScript::StartFlowFile() {
  mFlowWaited = false;
  const str file = mFlowFile;
  const bool ran = RunScript(file);
  // A flow that failed or returned at once starts again at the next pass.
  if (mRestartDue) return true;
  if (!ran) {
    GiveUpFlow(file + " cannot be run");
    return false;
  }
  if (!GetCoroutine()) {
    GiveUpFlow(file + " gives no screen flow");
    return false;
  }
  return true;
}

bool TWindowScript::Animate() {
  if (!mRestartDue) return TWindowScriptBase::Animate();
  mRestartDue = false;
  // A flow that failed just before the game was asked to close ends with the game.
  if (TRunBudget::IsClosing()) {
    Pause();
    return true;
  }
  RestartFlow();
  return true;
}

void TWindowScript::OnCoroutineError(const char* message) {
  // Stopped because the game is closing: the flow ends with the game, and nothing failed.
  if (TRunBudget::IsClosing()) {
    WriteDbg("The screen flow ends: the game is closing");
    return;
  }
  ShowError(message);
  if (mStartingIdleFlow) return;  // the idle flow itself failed to start
  // The player pressed something while the flow waited: it worked for them since it last failed.
  if (mFlowWaited && PressCount() != mPressesAtFirstWait) mFlowFailures = 0;
  // Started again at the next pass, outside whatever run or event brought the failure (the task was
  // paused as the coroutine ended).
  if (!mFlowFile.empty() && ++mFlowFailures <= kFlowRestarts) {
    mRestartDue = true;
    SetDelay(0, true, true, false);
    return;
  }
  if (!mFlowFile.empty()) {
    WriteDbg("The screen flow of %s failed %d times in a row: it is not started again", mFlowFile.c_str(),
             mFlowFailures);
    GiveUpFlow(message);
  }
  StartIdleFlow();
}

void TWindowScript::OnCoroutineReturned() {
  // The flow that stands in for one given up, or a closing game's, may end.
  if (mFlowFile.empty() || TRunBudget::IsClosing()) return;
  const str message = str::getFormatted("%s: the screen flow returned", mFlowFile.c_str());
  WriteDbg("%s", message.c_str());
  OnCoroutineError(message.c_str());
}

void TWindowScript::StartIdleFlow() {
  lua_State* L = GetState();
  const int top = lua_gettop(L);
  mStartingIdleFlow = true;
  if (hmLua::LoadText(L, kIdleFlowSource, sizeof kIdleFlowSource - 1, "=idle flow") == 0 &&
      CallWithHandler(0, 1) == 0) {
    StartCoroutine(0);
  }
  mStartingIdleFlow = false;
  lua_settop(L, top);
}

void TWindowScript::RestartFlow() {
  WriteDbg("The screen flow starts again from %s", mFlowFile.c_str());
  TellFlowLeaving();
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->PopToScreen();
  // What the old flow and its screens queued went with them: a screen's command run over the menu would
  // open that screen again there.
  lua_State* L = GetState();
  hmLua::Protect(L, [L] {
    for (const char* queue : {"gCommandQueue", "gMessageQueue"}) {
      lua_newtable(L);
      hmLua::SetGlobal(L, queue);
    }
  });
  TellFlowStarting();
  // Without a flow, one that waits for commands stands in.
  if (!StartFlowFile()) StartIdleFlow();
}

void TWindowScript::OnRunStart() {
  mRunMarks.push_back({mParents.size(), LUA_NOREF});
  lua_State* L = GetState();
  int& style = mRunMarks.back().style;
  hmLua::Protect(L, [L, &style] {
    hmLua::GetGlobal(L, "gCurrentDefaultStyle");
    style = luaL_ref(L, LUA_REGISTRYINDEX);
  });
}

void TWindowScript::OnRunEnd(bool failed) {
  const TRunMark mark = mRunMarks.back();
  mRunMarks.pop_back();
  // A run stopped halfway through a description: later windows must not land inside the half-made
  // window, nor take its style.
  if (failed && mParents.size() > mark.parents) mParents.resize(mark.parents);
  if (mark.style == LUA_NOREF) return;
  lua_State* L = GetState();
  hmLua::Protect(L, [L, failed, &mark] {
    if (failed) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, mark.style);
      hmLua::SetGlobal(L, "gCurrentDefaultStyle");
    }
    luaL_unref(L, LUA_REGISTRYINDEX, mark.style);
  });
}
