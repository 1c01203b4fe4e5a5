#pragma once

#include "core/color.h"
#include "core/str.h"
#include "script/luaobjectwrapper.h"

// A handle on a Lua table (window descriptions, colours, rectangles, lists in styles) with typed reads
// by numeric key. Every read leaves the Lua stack as it found it; a missing element gives the caller's
// default. A handle on a value that is not a table reads every element as missing.
class TLuaTable : public TLuaObjectWrapper {
 public:
  // Takes the value at the top of L's stack (normally a table) and pops it.
  explicit TLuaTable(lua_State* L) : TLuaObjectWrapper(L) {}
  // A view on the value in the stack slot of L: how a bound call receives a table argument. It makes no
  // registry entry; a callee that keeps the table beyond the call keeps a NewHandle of it.
  TLuaTable(lua_State* L, int index);

  // A new handle on the same value, owned by the caller.
  TLuaTable* NewHandle() const;

  // Pushes the element at the key on GetState() and returns true; when it is nil, pushes nothing and
  // returns false.
  bool PushValue(double key) const;
  // The element as text (numbers in their text form, other values ""), or the default when nil.
  str GetString(double key, const str& defaultValue) const;
  // The element as a number (0 when it is not numeric), or the default when nil.
  double GetNumber(double key, double defaultValue) const;
  // A new handle, owned by the caller, on the element when it is a table; null otherwise.
  TLuaTable* GetTable(double key) const;
  // The element's elements 1 to 4 as red, green, blue and alpha. A nil component keeps the default's,
  // a non-numeric one reads 0; an element that is not a table gives the default whole.
  TColor GetColor(double key, const TColor& defaultValue) const;
  // The number of elements as Lua 5.0's table.getn counts them (hmLua::GetN).
  int GetSize() const;

  // Hands the handle to the script that owns its Lua state, which deletes it at the start of its next
  // run or resume. A state without such a script cannot take it: the handle then stays alive (and a
  // message says so).
  static void DeferDelete(TLuaTable* table);

 private:
  // A view on a table that had no metatable when the call began: its elements are read raw, as bound
  // calls read their table arguments often.
  bool mPlain = false;
};
