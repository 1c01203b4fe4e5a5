// Reading a window's settings from its Lua description.
#include <lua5.1/lua.hpp>

#include "core/debug.h"
#include "script/luaobjectwrapper.h"
#include "script/luatable.h"
#include "script/luavalue.h"
#include "window/windowstyle.h"

namespace {

// A default style whose "parent" chain loops (a style appended twice) would never end.
constexpr int kMaxParentChain = 100;

// Reads the value that _GetTag pushed, pops it and returns what the reader made of it; the default
// when the key was found nowhere.
template <class Read, class T>
T ReadTag(lua_State* L, bool found, const T& defaultValue, Read read) {
  // Nothing was pushed in this case, so there is nothing to pop.
  if (!found) return defaultValue;
  // The reader must return a value of its own: once popped, a Lua string may be collected.
  T value = read(L);
  lua_pop(L, 1);
  return value;
}

}  // namespace

bool TWindowStyle::_GetTag(const char* key, bool useDefaults) const {
  lua_State* L = mTable->GetState();
  mTable->Push(L);
  const bool found = hmLua::PushField(L, -1, key);
  // With the field found, the stack holds the table and the value above it, so -2 removes the
  // table; otherwise the table itself is on top.
  lua_remove(L, found ? -2 : -1);
  if (found || !useDefaults) return found;
  hmLua::GetGlobal(L, "gCurrentDefaultStyle");
  // Each round starts with exactly one value on the stack, the current style. However the loop
  // ends without a result (no table, no parent or the depth limit), that one value is left for the
  // pop below.
  for (int depth = 0; depth < kMaxParentChain && lua_istable(L, -1); ++depth) {
    if (hmLua::PushField(L, -1, key)) {
      lua_remove(L, -2);
      return true;
    }
    if (!hmLua::PushField(L, -1, "parent")) break;
    // Drops the child style from under its parent, which becomes the current style.
    lua_remove(L, -2);
  }
  lua_pop(L, 1);
  return false;
}

double TWindowStyle::GetNumber(const str& key, double defaultValue) const {
  return ReadTag(mTable->GetState(), _GetTag(key.c_str(), true), defaultValue,
                 [](lua_State* L) { return hmLua::ToNumber(L, -1); });
}

int TWindowStyle::GetInt(const str& key, int defaultValue) const {
  return hmLua::ToInt(GetNumber(key, defaultValue));
}

str TWindowStyle::GetString(const str& key, const str& defaultValue) const {
  return ReadTag(mTable->GetState(), _GetTag(key.c_str(), true), defaultValue,
                 [](lua_State* L) { return hmLua::Get<str>(L, -1); });
}

TColor TWindowStyle::GetColor(const str& key, const TColor& defaultValue) const {
  return ReadTag(mTable->GetState(), _GetTag(key.c_str(), true), defaultValue,
                 [](lua_State* L) { return hmLua::GetColor(L, -1, TColor()); });
}

bool TWindowStyle::GetBool(const str& key, bool defaultValue) const {
  return ReadTag(mTable->GetState(), _GetTag(key.c_str(), true), defaultValue, [](lua_State* L) {
    switch (lua_type(L, -1)) {
      case LUA_TBOOLEAN:
        return lua_toboolean(L, -1) != 0;
      case LUA_TNUMBER:
        return lua_tonumber(L, -1) != 0;  // NaN counts as true
      // Strings are not converted, so even "1" or "true" reads as false.
      case LUA_TSTRING:
        WriteDbg("PopBool used on lua string %s", lua_tostring(L, -1));
        return false;
      default:
        WriteDbg("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)",
                 lua_type(L, -1));
        return false;
    }
  });
}

// ReadTag is not used because it would pop the value: the TLuaFunction constructor is given only
// the state and needs the value on top of its stack. The value's type is not checked here.
std::unique_ptr<TLuaFunction> TWindowStyle::GetFunction(const str& key) const {
  if (!_GetTag(key.c_str(), true)) return nullptr;
  return std::make_unique<TLuaFunction>(mTable->GetState());
}

std::unique_ptr<TLuaTable> TWindowStyle::GetTable(const str& key) const {
  if (!_GetTag(key.c_str(), true)) return nullptr;
  return std::make_unique<TLuaTable>(mTable->GetState());
}
