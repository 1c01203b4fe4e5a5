// A button's Lua command.
#include <lua5.1/lua.hpp>

#include "script/luaobjectwrapper.h"
#include "widget/button.h"
#include "window/message.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

TButton::LuaAction::LuaAction(std::unique_ptr<TLuaFunction> function) : mFunction(std::move(function)) {}

TButton::LuaAction::~LuaAction() = default;

// The action keeps ownership of the function and lends the manager a raw pointer for the call.
void TButton::LuaAction::DoAction(TButton* button) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return;
  // The button's name goes into the message's name: a button called "ok" sends "LuaAction:ok".
  manager->OnScriptMessage(new TMessage(TMessage::kLuaAction, str("LuaAction:") + button->GetName(), nullptr),
                           mFunction.get());
}

void TButton::ReadCommand(TWindowStyle& style) {
  std::unique_ptr<TLuaFunction> command = style.GetFunction("command");
  if (!command) return;
  // The type can only be tested on the Lua stack, so the value is pushed, looked at and popped
  // again, which leaves the stack as it was.
  lua_State* L = command->GetState();
  command->Push(L);
  const bool isFunction = lua_isfunction(L, -1);
  lua_pop(L, 1);
  // A value that is not a function is dropped here, and a command set earlier stays.
  if (isFunction) SetCommand(std::make_unique<LuaAction>(std::move(command)));
}
