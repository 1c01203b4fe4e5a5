#include "script/luaprint.h"

#include "core/output.h"
#include "core/runcharge.h"
#include "script/luavalue.h"
#include "script/runbudget.h"
#include "script/runwatch.h"

namespace hmLua {

int Print(lua_State* L) {
  TRunBudget::ChargeCall(L, TRunCharge::kCall);
  const int count = lua_gettop(L);
  GetGlobal(L, "tostring");
  const int tostring = lua_gettop(L);
  // The arguments' texts are the script's own work; only the write is the engine's.
  luaL_Buffer line;
  luaL_buffinit(L, &line);
  for (int i = 1; i <= count; ++i) {
    if (i > 1) luaL_addchar(&line, '\t');  // before the text is pushed: the buffer may push its own
    lua_pushvalue(L, tostring);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (!lua_isstring(L, -1)) {
      return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
    }
    luaL_addvalue(&line);
  }
  luaL_pushresult(&line);
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  const TWorkMark engine(true);
  TOutput::Standard().WriteLine(text, length);
  return 0;
}

}  // namespace hmLua
