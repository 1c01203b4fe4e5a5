#include "script/luaguard.h"

#include <cstring>

#include "script/luaboundary.h"
#include "script/runbudget.h"

namespace hmLua {

namespace {

// Lua 5.1's function that a guard stands in front of is the guard's upvalue.
lua_CFunction Original(lua_State* L) {
  return lua_tocfunction(L, lua_upvalueindex(1));
}

// pcall, xpcall and coroutine.resume answer false and the error first when the call failed.
int PassStopOn(lua_State* L, int results) {
  if (results >= 2 && !lua_toboolean(L, -results) && TRunBudget::IsSpent()) return TRunBudget::RaiseStop(L);
  return results;
}

// pcall (f, ...) → true and f's results, or false and the error.
int ScriptPCall(lua_State* L) {
  luaL_checkany(L, 1);
  const int status = hmLua::PCall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  lua_pushboolean(L, status == 0);
  lua_insert(L, 1);
  return PassStopOn(L, lua_gettop(L));
}

// The error handler of a guarded xpcall (the script's handler is the upvalue): none of the script's
// code runs once the run is spent, since Lua calls a handler with the hook off.
int Handle(lua_State* L) {
  if (TRunBudget::IsSpent()) return 1;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

// xpcall (f, handler) → true and f's results, or false and what the handler made of the error.
int ScriptXPCall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  PushCFunction<&Handle>(L, 1);
  lua_insert(L, 1);
  const int status = hmLua::PCall(L, 0, LUA_MULTRET, 1);
  lua_pushboolean(L, status == 0);
  lua_replace(L, 1);
  return PassStopOn(L, lua_gettop(L));
}

// Why the thread cannot be resumed, in coroutine.resume's words; null when it can.
const char* CannotResume(lua_State* L, lua_State* co) {
  lua_Debug resuming;
  switch (lua_status(co)) {
    case LUA_YIELD:
      return nullptr;
    case 0:
      if (co == L) return "cannot resume running coroutine";
      if (lua_getstack(co, 0, &resuming) > 0) return "cannot resume normal coroutine";
      return lua_gettop(co) == 0 ? "cannot resume dead coroutine" : nullptr;
    default:
      return "cannot resume dead coroutine";
  }
}

// Resumes the thread with the top count values of L, telling the run which thread runs. Answers how many
// values it yielded or returned, moved to L; or -1, with the error at the top of L.
int ResumeWith(lua_State* L, lua_State* co, int count) {
  if (const char* refusal = CannotResume(L, co)) {
    lua_pushstring(L, refusal);
    return -1;
  }
  if (!lua_checkstack(co, count)) return luaL_error(L, "too many arguments to resume");
  lua_xmove(L, co, count);
  lua_setlevel(L, co);
  int status;
  {
    TRunBudget::TOnThread running(co);
    status = hmLua::Resume(co, count);
  }
  if (status != 0 && status != LUA_YIELD) {
    lua_xmove(co, L, 1);
    return -1;
  }
  const int results = lua_gettop(co);
  if (!lua_checkstack(L, results + 1)) return luaL_error(L, "too many results to resume");
  lua_xmove(co, L, results);
  return results;
}

// coroutine.resume (co, ...) → true and what it yielded or returned, or false and the error.
int ScriptResume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argcheck(L, co, 1, "coroutine expected");
  const int results = ResumeWith(L, co, lua_gettop(L) - 1);
  lua_pushboolean(L, results >= 0);
  lua_insert(L, results >= 0 ? -(results + 1) : -2);
  return PassStopOn(L, results >= 0 ? results + 1 : 2);
}

// A function that coroutine.wrap made (its thread is the upvalue): resumes the thread with the
// arguments and answers what it yielded or returned; its error is raised again, at the caller's line.
int ResumeWrapped(lua_State* L) {
  lua_State* co = lua_tothread(L, lua_upvalueindex(1));
  const int results = ResumeWith(L, co, lua_gettop(L));
  if (results >= 0) return results;
  if (TRunBudget::IsSpent()) return TRunBudget::RaiseStop(L);
  if (lua_isstring(L, -1)) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

// coroutine.wrap, whose upvalue is coroutine.create.
int Wrap(lua_State* L) {
  Original(L)(L);  // its checks, and the new thread at the top
  PushCFunction<&ResumeWrapped>(L, 1);
  return 1;
}

// True for a Lua function of the engine's own chunks, which are named with a leading '=' (as is the
// "=(tail call)" of a level whose function Lua no longer knows: that one is Lua's to refuse).
bool IsEngineCode(const lua_Debug& function) {
  return (function.what[0] == 'L' || function.what[0] == 'm') && function.source[0] == '=';
}

int SetFEnv(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  lua_Debug function;
  bool engine = false;
  if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) {
    return luaL_error(L, "setfenv: a script may not change the environment of a thread");
  } else if (lua_isfunction(L, 1)) {
    lua_pushvalue(L, 1);
    engine = lua_getinfo(L, ">S", &function) && IsEngineCode(function);
  } else if (lua_isnumber(L, 1) && lua_tointeger(L, 1) > 0) {
    engine = lua_getstack(L, int(lua_tointeger(L, 1)), &function) && lua_getinfo(L, "S", &function) &&
             IsEngineCode(function);
  }
  if (engine)
    return luaL_error(L, "setfenv: a script may not change the environment of the engine's own code");
  return Original(L)(L);
}

// The fields a script may not write through a face: __metatable, which keeps the real table out of
// its reach, and __gc, a finaliser.
const struct {
  const char* field;
  const char* refusal;
} kGuardedFields[] = {{"__metatable", "a script may not change what getmetatable answers (__metatable)"},
                      {"__gc", "a script may not give a finaliser (__gc)"}};

// __newindex (face, key, value) of the table through which scripts write a metatable, the upvalue.
int WriteMetatableEntry(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING) {
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    for (const auto& guarded : kGuardedFields) {
      if (length == std::strlen(guarded.field) && std::memcmp(key, guarded.field, length) == 0) {
        return luaL_error(L, "%s", guarded.refusal);
      }
    }
  }
  lua_settop(L, 3);
  lua_rawset(L, lua_upvalueindex(1));
  return 0;
}

}  // namespace

void GuardMetatable(lua_State* L, int metatable) {
  if (metatable < 0 && metatable > LUA_REGISTRYINDEX) metatable = lua_gettop(L) + metatable + 1;
  lua_pushliteral(L, "__metatable");
  lua_rawget(L, metatable);
  if (!lua_isnil(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);  // the face
  lua_pushliteral(L, "__metatable");
  lua_pushvalue(L, -2);
  lua_rawset(L, metatable);
  lua_createtable(L, 0, 3);
  lua_pushvalue(L, metatable);
  lua_setfield(L, -2, "__index");
  lua_pushvalue(L, metatable);
  PushCFunction<&WriteMetatableEntry>(L, 1);
  lua_setfield(L, -2, "__newindex");
  // Nor can scripts reach the metatable through the face's.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);
}

void NewScriptMetatable(lua_State* L) {
  lua_newtable(L);
  GuardMetatable(L, -1);
}

void GuardBase(lua_State* L) {
  const struct {
    const char* table;  // null for a global
    const char* name;
    const char* original;  // the function the guard stands in front of; null for none
    TCFunction guard;
  } guards[] = {{nullptr, "pcall", nullptr, CFunction<&ScriptPCall>()},
                {nullptr, "xpcall", nullptr, CFunction<&ScriptXPCall>()},
                {nullptr, "setfenv", "setfenv", CFunction<&SetFEnv>()},
                {"coroutine", "resume", nullptr, CFunction<&ScriptResume>()},
                {"coroutine", "wrap", "create", CFunction<&Wrap>()}};
  // Raw reads and writes: a metatable that a script gave these tables has no say.
  for (const auto& guard : guards) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    if (guard.table) {
      lua_pushstring(L, guard.table);
      lua_rawget(L, -2);
      lua_remove(L, -2);
    }
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      continue;
    }
    if (guard.original) {
      lua_pushstring(L, guard.name);
      lua_rawget(L, -2);
      const bool guarded = lua_tocfunction(L, -1) == guard.guard.Get();
      lua_pop(L, 1);
      lua_pushstring(L, guard.original);
      lua_rawget(L, -2);
      if (guarded || !lua_tocfunction(L, -1)) {
        lua_pop(L, 2);
        continue;
      }
    }
    PushCFunction(L, guard.guard, guard.original ? 1 : 0);
    lua_pushstring(L, guard.name);
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
}

}  // namespace hmLua
