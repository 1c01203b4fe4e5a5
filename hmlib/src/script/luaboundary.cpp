#include "script/luaboundary.h"

#include <new>

#include "core/debug.h"
#include "core/str.h"
#include "script/scripterror.h"
#include "script/scriptmemory.h"

namespace hmLua {

namespace {

// The text of what the state's memory refused, led by the script line, when it recorded a refusal;
// otherwise the message, led by L's script line.
str RefusalOr(lua_State* L, const char* message) {
  if (TScriptMemory* memory = TScriptMemory::Of(L)) {
    str refusal = memory->TakeRefusal();
    if (!refusal.empty()) return refusal;
  }
  return Blame(L, message);
}

// Pushes the text that make() builds; when there is no memory to build it, Lua's own words for that,
// which every state holds.
template <class Make>
void PushText(lua_State* L, Make&& make) {
  try {
    const str text = make();
    lua_pushlstring(L, text.c_str(), text.length());
    return;
  } catch (const std::bad_alloc&) {
  }
  lua_pushliteral(L, "not enough memory");
}

}  // namespace

void PushFailure(lua_State* L, const std::exception& failure) {
  // A C function may have filled the slots Lua gave it; its values go with the call anyway.
  if (!lua_checkstack(L, 1)) lua_settop(L, -2);
  if (dynamic_cast<const std::bad_alloc*>(&failure)) {
    PushText(L, [L] { return RefusalOr(L, "not enough memory"); });
  } else {
    PushText(L, [L, &failure] { return Blame(L, failure.what()); });
  }
}

namespace detail {

void Finalise(lua_State* L, void (*finalise)(void*)) {
  try {
    finalise(lua_touserdata(L, 1));
  } catch (const std::exception& failure) {
    WriteDbg("Lua error: a finaliser failed: %s", failure.what());
  }
}

int SettleFailure(lua_State* L, int status) {
  lua_settop(L, -2);  // drops the slot unread
  TScriptMemory::TEngineWork work(L);
  PushText(L, [L] { return RefusalOr(L, "an engine function failed"); });
  return status;
}

}  // namespace detail

}  // namespace hmLua
