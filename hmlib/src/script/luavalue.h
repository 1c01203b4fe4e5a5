#pragma once

#include <lua5.1/lua.hpp>

#include <limits>
#include <type_traits>
#include <utility>

#include "core/color.h"
#include "core/str.h"
#include "script/luaboundary.h"
#include "script/runbudget.h"

class TLuaTable;

// How engine values cross into Lua and back. Every bound Lua global converts its arguments with
// hmLua::Get and its result with hmLua::Push; a new argument or result type is added by specialising
// hmLua::TValue for it (next to the type, before any binding that uses it).
namespace hmLua {

template <class T, class Enable = void>
struct TValue {
  static_assert(sizeof(T) == 0, "this type has no Lua conversion: specialise hmLua::TValue for it");
};

// The argument at a stack index (1 is the first) as a T.
template <class T>
T Get(lua_State* L, int index) {
  return TValue<T>::Get(L, index);
}

// Pushes one Lua value for the engine value.
template <class T>
void Push(lua_State* L, const T& value) {
  TValue<T>::Push(L, value);
}

// The most text the engine takes from a script in one string: some hundred times the longest label of
// ours, and little enough that nothing the engine does with it takes long (marked-up text of this size
// is laid out in a few hundredths of a second).
constexpr size_t kMaxText = 64 * 1024;

// Raises the argument error for a text at the index longer than kMaxText (returns nothing, as
// luaL_argerror).
int RefuseText(lua_State* L, int index, size_t length);

// For an engine function's argument at the index, of that length: raises an argument error when it is
// longer than kMaxText, and charges the run for it otherwise (TRunBudget::ChargeText); returns the
// length.
inline size_t TakeText(lua_State* L, int index, size_t length) {
  if (length > kMaxText) return size_t(RefuseText(L, index, length));
  TRunBudget::ChargeText(length);
  return length;
}

// The text of a string or number; "" for anything else, nil included. Text the engine reads this way
// (a window description's label, say) is cut to kMaxText, at a character's start, and charged to the
// run; so is text the engine hands a script (a call's result), which Lua copies whatever its length.
template <>
struct TValue<str> {
  static str Get(lua_State* L, int index);
  static void Push(lua_State* L, const str& value);
};

// Lua truth: nil and false are false, every other value is true.
template <>
struct TValue<bool> {
  static bool Get(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
};

// Numbers (and strings that read as numbers); any other value reads 0.
inline double ToNumber(lua_State* L, int index) {
  return lua_tonumber(L, index);
}
// Truncated toward zero; NaN reads 0 and values beyond the type's range read its nearest limit.
inline int ToInt(double value) {
  if (!(value > std::numeric_limits<int>::min())) return value != value ? 0 : std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}
// Truncated toward zero and taken modulo 2^32, so -1 reads 4294967295; NaN and values too large to
// truncate read 0.
unsigned ToUnsigned(double value);
// Values beyond the float range become infinities.
float ToFloat(double value);

template <>
struct TValue<int> {
  static int Get(lua_State* L, int index) { return ToInt(ToNumber(L, index)); }
  static void Push(lua_State* L, int value) { lua_pushnumber(L, value); }
};

template <>
struct TValue<unsigned> {
  static unsigned Get(lua_State* L, int index) { return ToUnsigned(ToNumber(L, index)); }
  static void Push(lua_State* L, unsigned value) { lua_pushnumber(L, value); }
};

template <>
struct TValue<float> {
  static float Get(lua_State* L, int index) { return ToFloat(ToNumber(L, index)); }
  static void Push(lua_State* L, float value) { lua_pushnumber(L, value); }
};

template <>
struct TValue<double> {
  static double Get(lua_State* L, int index) { return ToNumber(L, index); }
  static void Push(lua_State* L, double value) { lua_pushnumber(L, value); }
};

// A result pushes the table the handle refers to, or nil for null. (A bound call takes a table argument
// as a view on its stack slot: see luabind.h.)
template <>
struct TValue<TLuaTable*> {
  static void Push(lua_State* L, const TLuaTable* table);
};

// Globals as engine code reads and writes them: raw, so that no metatable a script put on the global
// table (strict globals, say) runs, nor can fail where nothing would catch its error. GetGlobal pushes
// the value; SetGlobal pops the value at the top of the stack into the global.
void GetGlobal(lua_State* L, const char* name);
void SetGlobal(lua_State* L, const char* name);

// Pushes t[key] of the table at the index and returns true; pushes nothing and returns false when the
// element is nil or the value is not a table. An __index metamethod runs protected, as a run of its own
// (TRunBudget): its error, or its running too long, is written to the debug log and reads as a missing
// element.
bool PushElement(lua_State* L, int index, double key);
// The same for a string key: t[key].
bool PushField(lua_State* L, int index, const char* key);
// PushElement for a table known to have no metatable (index must hold a table): a raw read.
bool PushRawElement(lua_State* L, int index, double key);

// The elements 1 to 4 of the table at the index as red, green, blue and alpha: a nil element keeps the
// default's component, any other value reads as a number (0 when not numeric).
TColor GetColor(lua_State* L, int index, const TColor& defaults);

// Lua 5.0's table.getn: the table's "n" field when that is a number, otherwise the number of
// elements before the first nil from index 1. 0 for a value that is not a table.
int GetN(lua_State* L, int index);

// A boxed engine pointer is a full userdata holding the pointer, marked as a kind of object by a
// metatable stored in the registry under a key of its own. Lua code can neither make such a box nor
// reach its metatable (getmetatable answers the key text), so a box is only ever read back as the
// kind it was made as.
//
// Pushes a new metatable for a kind of box and stores it in the registry under the key; the caller
// adds its fields (__index, SetBoxFinaliser) and pops it.
void NewBoxMetatable(lua_State* L, const char* key);
// Makes the boxes of the kind whose metatable is at the index delete their object with Delete when Lua
// collects them (SetFinaliser).
template <class T, void (*Delete)(T*)>
void SetBoxFinaliser(lua_State* L, int metatable);
// Pushes a box holding the object with the metatable stored under the key (which must exist).
void PushBox(lua_State* L, void* object, const char* key);
// The object boxed at the index; null when the value there is not a box with that metatable.
void* GetBox(lua_State* L, int index, const char* key);

namespace detail {

template <class T, void (*Delete)(T*)>
void DeleteBoxed(void* box) {
  // A box whose finaliser ran holds nothing, should anything still read it.
  if (void* object = std::exchange(*static_cast<void**>(box), nullptr)) Delete(static_cast<T*>(object));
}

}  // namespace detail

template <class T, void (*Delete)(T*)>
void SetBoxFinaliser(lua_State* L, int metatable) {
  SetFinaliser<&detail::DeleteBoxed<T, Delete>>(L, metatable);
}

}  // namespace hmLua
