#pragma once

#include <lua5.1/lua.hpp>

#include "script/luaobjectwrapper.h"
#include "script/luavalue.h"
#include "window/message.h"

// Window messages in Lua. A message handed to a script is boxed (a full userdata holding the pointer,
// with the metatable stored in the registry under kMessageMetatable) and belongs to Lua's collector from
// then on; scripts read its "type" and "name" like fields. A message that a script posts travels as a
// TLuaMessageWrapper, which keeps the Lua message alive until it comes back to the script.

constexpr const char* kMessageMetatable = "hmMessageMetatable";

// Bound functions take and return messages through the box: an argument that is not a boxed message
// (nil included) is no message; a result is boxed and owned by Lua (null pushes nil).
template <>
struct hmLua::TValue<TMessage*> {
  static TMessage* Get(lua_State* L, int index) {
    return static_cast<TMessage*>(hmLua::GetBox(L, index, kMessageMetatable));
  }
  static void Push(lua_State* L, TMessage* message);
};

// Makes the message metatable of the state (its __gc deletes the message, its __index is IndexMessage).
void InstallMessageMetatable(lua_State* L);
// Deletes the message; nothing for null. Runs when Lua collects a boxed message.
void DeleteMessage(TMessage* message);
// __index of a boxed message: "type" and "name" give the message's; every other key, and anything but
// a boxed message, gives nothing.
int IndexMessage(lua_State* L);

// A handle keeping a boxed Lua message alive.
class TLuaMessage : public TLuaObjectWrapper {
 public:
  // Takes the value at the top of L's stack and pops it.
  explicit TLuaMessage(lua_State* L) : TLuaObjectWrapper(L) {}
};

// A message posted from Lua: carries copies of the Lua message's type, name and target, and keeps the
// Lua message alive while it travels, so the script receives the very object it posted.
class TLuaMessageWrapper : public TMessage {
  HM_CLASS(TLuaMessageWrapper, TMessage)

 public:
  // Takes the boxed message at the stack index of L (a copy of it: the stack is left as it was).
  TLuaMessageWrapper(lua_State* L, int index);

  // Listeners see the Lua message's own message.
  TMessage* GetPayload() override;
  const TLuaMessage& GetLuaMessage() const { return mLuaMessage; }

 private:
  // Pushes the value at the index, to be taken by the member handle.
  static lua_State* PushCopy(lua_State* L, int index);

  TLuaMessage mLuaMessage;
};
