// The window script's Lua side: its globals, the screen library, messages crossing into the coroutine
// and windows made from descriptions.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <utility>

#include "core/debug.h"
#include "platform/flashhost.h"
#include "platform/platform.h"
#include "script/luabind.h"
#include "script/luachunk.h"
#include "script/luatable.h"
#include "script/luavalue.h"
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

// What a window's global becomes once the window is gone.
int DoNothing(lua_State*) {
  return 0;
}

TModalWindow* TopModal() {
  TWindowManager* manager = TWindowManager::GetInstance();
  return manager ? manager->GetTopModalWindow() : nullptr;
}

}  // namespace

TWindowScript::TWindowScript(lua_State* state, std::unique_ptr<TScriptWidgets> widgets)
    : TWindowScriptBase(state), mWidgets(widgets ? std::move(widgets) : std::make_unique<TScriptWidgets>()) {
  BindGlobals();
  for (const TScriptWidgets::TType& type : mWidgets->GetTypes()) AddWindowType(type.name, type.classId);
  InstallMessageMetatable(GetState());
  RunLibrary();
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
}

void TWindowScript::RunLibrary() {
  lua_State* L = GetState();
  const int top = lua_gettop(L);
  if (hmLua::LoadText(L, kScreenInit, kScreenInitLength, "gScreenInit") != 0) {
    WriteDbg("Lua error: %s", lua_tostring(L, -1));
  } else {
    CallWithHandler(0, 0);
  }
  lua_settop(L, top);
}

void TWindowScript::BindWindowGlobal(TWindow* window, const char* name) {
  hmLua::SetGlobal(GetState(), name);
  mWindowGlobals[name] = window;
}

void TWindowScript::OnDestroyWindow(TWindow* window) {
  mParents.erase(std::remove(mParents.begin(), mParents.end(), window), mParents.end());
  for (auto global = mWindowGlobals.begin(); global != mWindowGlobals.end();) {
    if (global->second != window) {
      ++global;
      continue;
    }
    lua_pushcfunction(GetState(), DoNothing);
    hmLua::SetGlobal(GetState(), global->first.c_str());
    global = mWindowGlobals.erase(global);
  }
}

int TWindowScript::CreateCustomWindow(lua_State* L) {
  lua_settop(L, 1);
  TLuaTable description(L, 1);
  const str typeName = TWindowStyle(&description).GetString("typename", "");
  const auto type = mWindowTypes.find(typeName);
  if (type == mWindowTypes.end() || !GetParentWindow()) return 0;
  TWindow* window = TWindow::CreateFromId(type->second);
  if (window && !InitWindow(window, L)) delete window;  // refused by its parent: in no tree
  return 0;
}

bool TWindowScript::InitWindow(TWindow* window, lua_State* L) {
  TWindow* parent = GetParentWindow();
  if (!parent || !parent->AdoptChild(window, true)) return false;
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

void TWindowScript::AppendToQueue(const char* queue) {
  lua_State* L = GetState();
  hmLua::GetGlobal(L, queue);
  if (!lua_istable(L, -1)) {
    WriteDbg("%s is not a table: an entry for it is dropped", queue);
    lua_pop(L, 2);
    return;
  }
  lua_insert(L, -2);
  lua_rawseti(L, -2, int(lua_objlen(L, -2)) + 1);
  lua_pop(L, 1);
}

bool TWindowScript::OnMessage(std::unique_ptr<TMessage> message, TLuaFunction* command) {
  lua_State* L = GetState();
  const int top = lua_gettop(L);
  if (!CoroutineActive()) {
    // Sent from code the coroutine itself runs (or with no coroutine): queued for its next wait.
    if (message) {
      PushMessage(L, std::move(message));
      AppendToQueue("gMessageQueue");
    }
    if (command) {
      command->Push(L);
      AppendToQueue("gCommandQueue");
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
  return Resume(2) == 0;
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
  if (L != GetCoroutine())
    return luaL_error(L, "HandleGetMessage: only the screen coroutine waits for messages");
  if (lua_gettop(L) == 1) {
    const uint32_t delay = uint32_t(std::max(0, hmLua::ToInt(hmLua::ToNumber(L, 1))));
    SetDelay(delay, true, true, false);
    mWaitsForNextPass = delay == 0;
  } else {
    Pause();
  }
  mWaitState = kWaitingForMessage;
  lua_settop(L, 0);
  hmLua::GetGlobal(L, "gYieldResult");
  return lua_yield(L, 1);
}

int TWindowScript::PostFromLua(lua_State* L, bool toParent) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager || !hmLua::Get<TMessage*>(L, 1)) return 0;
  auto wrapper = std::make_unique<TLuaMessageWrapper>(L, 1);
  if (toParent) {
    TModalWindow* top = TopModal();
    wrapper->SetTarget(top ? top->GetParent() : nullptr);
  }
  manager->PostWindowMessage(wrapper.release());
  return 0;
}

int TWindowScript::PostWindowMessage(lua_State* L) {
  return PostFromLua(L, false);
}

int TWindowScript::PostWindowMessageToParent(lua_State* L) {
  return PostFromLua(L, true);
}

int TWindowScript::SetCommand(lua_State* L) {
  const str name = hmLua::Get<str>(L, 1);
  lua_settop(L, 2);
  auto command = std::make_unique<TLuaFunction>(L);
  TWindow* window = FindUnderTopModal(name);
  if (window && mWidgets->IsButton(window)) mWidgets->SetCommand(window, std::move(command));
  return 0;
}

void TWindowScript::OnCoroutineError(const char* message) {
  lua_State* L = GetState();
  const int top = lua_gettop(L);
  hmLua::GetGlobal(L, "LuaErrorMessage");
  if (lua_isfunction(L, -1)) {
    lua_pushstring(L, message);
    CallWithHandler(1, 0);
  }
  lua_settop(L, top);
  // The failed flow may have stopped halfway through building a screen.
  NewModalWindow(TopModal());
  if (mStartingIdleFlow) return;  // the idle flow itself failed to start
  mStartingIdleFlow = true;
  if (hmLua::LoadText(L, kIdleFlowSource, sizeof kIdleFlowSource - 1, "=idle flow") == 0 &&
      CallWithHandler(0, 1) == 0) {
    StartCoroutine(0);
  }
  mStartingIdleFlow = false;
  lua_settop(L, top);
}
