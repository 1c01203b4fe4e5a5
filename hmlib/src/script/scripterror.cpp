/*
 * Places and words Lua errors, and runs engine work on a state under protection. ScriptWhere walks
 * the call stack for a position, which Blame and ScriptError put before a message; ProtectCall
 * turns a failure into a written line and false.
 */
#include "script/scripterror.h"

#include <cstdarg>
#include <cstring>

#include "core/debug.h"
#include "script/luaboundary.h"
#include "script/runbudget.h"

namespace hmLua {

str ScriptWhere(lua_State* L, int level) {
  lua_Debug frame;
  for (; lua_getstack(L, level, &frame); ++level) {
    lua_getinfo(L, "Sl", &frame);
    if (frame.currentline <= 0 || frame.source[0] == '=') continue;
    return str::getFormatted("%s:%d:", frame.short_src, frame.currentline);
  }
  return str();
}

str Blame(lua_State* L, const str& message) {
  const str where = ScriptWhere(L);
  // Keeps the position from being told twice: "a.lua:12: bad" stays as it is, while "bad" gains
  // the prefix.
  if (where.empty() || std::strncmp(message.c_str(), where.c_str(), where.length()) == 0) return message;
  return where + " " + message;
}

str ErrorText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
    // lua_tolstring changes a number at the index into a string in place.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return str(text, length);
  }
  return str::getFormatted("(error object is a %s value)", luaL_typename(L, index));
}

int ScriptError(lua_State* L, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const char* message = lua_pushvfstring(L, format, arguments);
  va_end(arguments);
  const str where = ScriptWhere(L);
  lua_pushfstring(L, where.empty() ? "%s%s" : "%s %s", where.c_str(), message);
  return lua_error(L);
}

namespace {

struct TProtectedWork {
  void (*run)(void*);
  void* work;
};

int RunProtectedWork(lua_State* L) {
  const auto* call = static_cast<const TProtectedWork*>(lua_touserdata(L, 1));
  // Leaves the work an empty stack to start from.
  lua_pop(L, 1);
  call->run(call->work);
  return 0;
}

}  // namespace

void WriteRunFailure(const str& text, const char* format) {
  // Both formats get the text alone, so a caller's format must hold exactly one %s.
  WriteDbg(TRunBudget::IsClosing() ? "Script run ended: %s" : format, text.c_str());
}

bool ProtectCall(lua_State* L, void (*run)(void*), void* work) {
  TProtectedWork call{run, work};
  const int top = lua_gettop(L);
  const int status = CPCall(L, CFunction<&RunProtectedWork>(), &call);
  // The error value is read before lua_settop drops it.
  if (status != 0) WriteRunFailure(ErrorText(L, -1));
  lua_settop(L, top);
  return status == 0;
}

}  // namespace hmLua
