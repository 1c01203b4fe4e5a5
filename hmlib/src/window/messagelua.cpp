/*
 * Passes window messages between C++ and Lua. A pushed message becomes a box whose metatable
 * deletes it on collection and answers reads of its type and name. TLuaMessageWrapper serves the
 * other direction: it keeps a reference to a message that Lua owns, so that the wrapper can be
 * handled as a message in its place.
 */
#include "window/messagelua.h"

#include <cstring>

#include "script/luabind.h"

void hmLua::TValue<TMessage*>::Push(lua_State* L, TMessage* message) {
  if (message) {
    hmLua::PushBox(L, message, kMessageMetatable);
  } else {
    lua_pushnil(L);
  }
}

void InstallMessageMetatable(lua_State* L) {
  hmLua::NewBoxMetatable(L, kMessageMetatable);
  hmLua::SetBoxFinaliser<TMessage, &DeleteMessage>(L, -1);
  hmLua::PushFunction(L, &IndexMessage);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

void DeleteMessage(TMessage* message) {
  delete message;
}

int IndexMessage(lua_State* L) {
  const TMessage* message = hmLua::Get<TMessage*>(L, 1);
  if (!message) return 0;
  // Only real strings are converted, because lua_tostring would change a number on the stack in
  // place.
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
  if (std::strcmp(key, "type") == 0) {
    lua_pushnumber(L, message->GetType());
  } else if (std::strcmp(key, "name") == 0) {
    hmLua::Push(L, message->GetName());
  } else {
    lua_pushnil(L);
  }
  return 1;
}

lua_State* TLuaMessageWrapper::PushCopy(lua_State* L, int index) {
  // The copy on top is for mLuaMessage to take, so the caller's own value stays at its index.
  lua_pushvalue(L, index);
  return L;
}

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L, int index)
    : TMessage(0, str(), nullptr), mLuaMessage(PushCopy(L, index)) {
  if (const TMessage* message = hmLua::Get<TMessage*>(L, index)) {
    SetType(message->GetType());
    SetName(message->GetName());
    SetTarget(message->GetTarget());
  }
}

TMessage* TLuaMessageWrapper::GetPayload() {
  lua_State* L = mLuaMessage.GetState();
  mLuaMessage.Push(L);
  TMessage* message = hmLua::Get<TMessage*>(L, -1);
  lua_pop(L, 1);
  return message ? message : this;
}
