// The queues of messages and commands that the window script keeps for the screen flow.
#include <lua5.1/lua.hpp>

#include "core/debug.h"
#include "script/luaboundary.h"
#include "script/luavalue.h"
#include "window/windowscriptbase.h"

int TWindowScriptBase::PushQueue(lua_State* L) {
  const str name = hmLua::Get<str>(L, 1);
  hmLua::GetGlobal(L, name.c_str());
  if (lua_istable(L, -1)) return 1;
  const str message = str::getFormatted("%s was replaced by a %s value; it is made a new table", name.c_str(),
                                        luaL_typename(L, -1));
  if (TScript* owner = TScript::GetOwner(L)) owner->ReportError(message);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  hmLua::SetGlobal(L, name.c_str());
  return 1;
}

void TWindowScriptBase::AddToQueue(const char* queue, EQueuePlace place) {
  lua_State* L = GetState();
  hmLua::GetGlobal(L, queue);
  if (!lua_istable(L, -1)) {
    // Reported and made anew, as a run of its own.
    lua_pop(L, 1);
    hmLua::PushCFunction<&PushQueue>(L);
    lua_pushstring(L, queue);
    if (CallWithHandler(1, 1) != 0) {
      lua_pop(L, 2);
      return;
    }
  }
  // The border, not table.getn's count from the first element: a queue of a million messages must not
  // be counted once per message.
  lua_insert(L, -2);
  int at = int(lua_objlen(L, -2)) + 1;
  if (place == kRunsAfterQueued) {
    for (; at > 1; --at) {
      lua_rawgeti(L, -2, at - 1);
      lua_rawseti(L, -3, at);
    }
  }
  lua_rawseti(L, -2, at);
  lua_pop(L, 1);
}

void TWindowScriptBase::QueueCommand(const str& name, EQueuePlace place) {
  lua_State* L = GetState();
  hmLua::GetGlobal(L, name.c_str());
  if (!lua_isfunction(L, -1)) {
    WriteDbg("QueueCommand: %s is not a function", name.c_str());
    lua_pop(L, 1);
    return;
  }
  AddToQueue("gCommandQueue", place);
}
