#include "script/luabind.h"

namespace hmLua {

namespace {

// The registry key of the metatable that marks a binding's upvalue.
constexpr const char* kBindingKey = "hmBinding";

}  // namespace

namespace detail {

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

void SetCharge(lua_State* L, const char* global, int64_t charge) {
  if (!L) return;
  GetGlobal(L, global);
  if (detail::TBindingState* state = BindingState(L, -1)) state->charge = charge;
  lua_pop(L, 1);
}

}  // namespace hmLua
