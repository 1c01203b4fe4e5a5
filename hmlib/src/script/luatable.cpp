/*
 * Reads a Lua table for engine code through one lookup, PushValue, which chooses between a raw
 * read and one that honours metamethods. The typed getters return their default when it pushes
 * nothing; otherwise they convert the value at the top of the stack and pop it. New handles are
 * made from a value just pushed, which their constructor pops.
 */
#include "script/luatable.h"

#include "core/debug.h"
#include "script/luavalue.h"
#include "script/script.h"

TLuaTable::TLuaTable(lua_State* L, int index) : TLuaObjectWrapper(TStackSlot{L, index}) {
  // mPlain stays false for a value that is not a table, so PushValue takes PushElement, which
  // checks the type, and not the raw read, which needs a table.
  if (!lua_istable(L, index)) return;
  mPlain = !lua_getmetatable(L, index);
  if (!mPlain) lua_pop(L, 1);
}

TLuaTable* TLuaTable::NewHandle() const {
  Push();
  return new TLuaTable(GetState());
}

bool TLuaTable::PushValue(double key) const {
  lua_State* L = GetState();
  if (mPlain) return hmLua::PushRawElement(L, GetSlot(), key);
  if (IsView()) return hmLua::PushElement(L, GetSlot(), key);
  Push(L);
  const bool found = hmLua::PushElement(L, -1, key);
  // Drops the table pushed above: it lies under the element when one was found, and on top when
  // none was.
  lua_remove(L, found ? -2 : -1);
  return found;
}

str TLuaTable::GetString(double key, const str& defaultValue) const {
  if (!PushValue(key)) return defaultValue;
  str value = hmLua::Get<str>(GetState(), -1);
  lua_pop(GetState(), 1);
  return value;
}

double TLuaTable::GetNumber(double key, double defaultValue) const {
  if (!PushValue(key)) return defaultValue;
  const double value = hmLua::ToNumber(GetState(), -1);
  lua_pop(GetState(), 1);
  return value;
}

TLuaTable* TLuaTable::GetTable(double key) const {
  if (!PushValue(key)) return nullptr;
  if (!lua_istable(GetState(), -1)) {
    lua_pop(GetState(), 1);
    return nullptr;
  }
  return new TLuaTable(GetState());
}

TColor TLuaTable::GetColor(double key, const TColor& defaultValue) const {
  if (!PushValue(key)) return defaultValue;
  const TColor color =
      lua_istable(GetState(), -1) ? hmLua::GetColor(GetState(), -1, defaultValue) : defaultValue;
  lua_pop(GetState(), 1);
  return color;
}

int TLuaTable::GetSize() const {
  Push(GetState());
  const int size = hmLua::GetN(GetState(), -1);
  lua_pop(GetState(), 1);
  return size;
}

void TLuaTable::DeferDelete(TLuaTable* table) {
  if (TScript* owner = TScript::GetOwner(table->GetState())) {
    owner->DeferDeleteTable(table);
  } else {
    WriteDbg("TLuaTable::DeferDelete: no script owns this Lua state; the table handle is kept");
  }
}
