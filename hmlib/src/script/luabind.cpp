#include "script/luabind.h"

#include <cstring>

namespace hmLua {

namespace {

// The registry key of the metatable that marks a binding's upvalue.
constexpr const char* kBindingKey = "hmBinding";

}  // namespace

namespace detail {

void RefuseNul(lua_State* L) {
  for (int index = 1, count = lua_gettop(L); index <= count; ++index) {
    if (lua_type(L, index) != LUA_TSTRING) continue;
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    if (const auto* nul = static_cast<const char*>(std::memchr(text, 0, length))) {
      const str why =
          str::getFormatted("text with a NUL at byte %zu, which would cut it there", size_t(nul - text) + 1);
      luaL_argerror(L, index, why.c_str());
    }
  }
}

void MarkBinding(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kBindingKey);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kBindingKey);
  }
  lua_setmetatable(L, -2);
}

}  // namespace detail

namespace {

// The state of the binding at the index, or null when it is no function PushFunction made.
detail::TBindingState* BindingState(lua_State* L, int index) {
  if (!lua_iscfunction(L, index) || !lua_getupvalue(L, index, 1)) return nullptr;
  detail::TBindingState* state = nullptr;
  if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1)) {
    lua_getfield(L, LUA_REGISTRYINDEX, kBindingKey);
    if (lua_rawequal(L, -1, -2)) state = static_cast<detail::TBindingState*>(lua_touserdata(L, -3));
    lua_pop(L, 2);
  }
  lua_pop(L, 1);  // the upvalue stays alive: the function on the stack holds it
  return state;
}

}  // namespace

void Revoke(lua_State* L, int index) {
  if (detail::TBindingState* state = BindingState(L, index)) state->revoked = true;
}

namespace {

// Changes the state of the binding that the global holds; nothing for any other value.
template <class Change>
void ChangeGlobalBinding(lua_State* L, const char* global, Change&& change) {
  if (!L) return;
  GetGlobal(L, global);
  if (detail::TBindingState* state = BindingState(L, -1)) change(*state);
  lua_pop(L, 1);
}

}  // namespace

void SetCharge(lua_State* L, const char* global, int64_t charge) {
  ChangeGlobalBinding(L, global, [charge](detail::TBindingState& state) { state.charge = charge; });
}

void RefuseTextsWithNul(lua_State* L, const char* global) {
  ChangeGlobalBinding(L, global, [](detail::TBindingState& state) { state.refusesNul = true; });
}

}  // namespace hmLua
