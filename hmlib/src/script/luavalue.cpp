/*
 * Converts text, numbers, tables and boxed pointers between the engine and Lua. Element reads take
 * one of two routes: a raw read for a table without a metatable, and for the others a protected
 * call with a run budget of its own. Both leave a value on the stack only when they return true,
 * so the caller pops only then. Boxes are tied together by a registry key: NewBoxMetatable has to
 * store the metatable before PushBox attaches it, and GetBox compares against it.
 */
#include "script/luavalue.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/debug.h"
#include "script/luaboundary.h"
#include "script/luatable.h"
#include "script/runbudget.h"
#include "script/scripterror.h"

namespace hmLua {

int RefuseText(lua_State* L, int index, size_t length) {
  const str why = str::getFormatted("text of %zu bytes; at most %zu are taken", length, kMaxText);
  return luaL_argerror(L, index, why.c_str());
}

str TValue<str>::Get(lua_State* L, int index) {
  size_t length = 0;
  const char* text = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER
                         ? lua_tolstring(L, index, &length)
                         : nullptr;
  if (!text) return str();
  if (length > kMaxText) {
    // text[cut] is the first byte dropped. While it is a UTF-8 continuation byte (10xxxxxx) the
    // cut moves back, so no character is split: a three-byte one starting at byte 65535 moves the
    // cut from 65536 to 65535.
    size_t cut = kMaxText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    WriteDbg("A text of %zu bytes that a script handed the engine is cut to %zu", length, cut);
    length = cut;
  }
  TRunBudget::ChargeText(length);
  return str(text, length);
}

void TValue<str>::Push(lua_State* L, const str& value) {
  TRunBudget::ChargeText(value.length());
  lua_pushstring(L, value.c_str());
}

unsigned ToUnsigned(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // Written as a negation so that NaN, which fails both comparisons, returns here too.
  if (!(value > -kLimit && value < kLimit)) return 0;
  // Goes through int64_t because a negative double has no defined conversion to unsigned: -2.5
  // becomes -2, then 4294967294.
  return static_cast<unsigned>(static_cast<int64_t>(value));
}

float ToFloat(double value) {
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

void TValue<TLuaTable*>::Push(lua_State* L, const TLuaTable* table) {
  if (table) {
    table->Push(L);
  } else {
    lua_pushnil(L);
  }
}

void GetGlobal(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_GLOBALSINDEX);
}

void SetGlobal(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

namespace {

// A stack index that stays valid while values are pushed.
int AbsoluteIndex(lua_State* L, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Arguments: the table, the key. Result: t[key] with metamethods.
int IndexWithMetamethods(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

}  // namespace

namespace {

// True when the value at the top of the stack is not nil; a nil is popped.
bool KeepUnlessNil(lua_State* L) {
  if (!lua_isnil(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// Pushes t[key] for the key at the top of the stack, which it replaces; see PushElement.
bool PushIndexed(lua_State* L, int index) {
  if (!lua_getmetatable(L, index)) {
    lua_rawget(L, index);
    return KeepUnlessNil(L);
  }
  lua_pop(L, 1);
  // A run that is already spent starts no more script code: the element reads as missing.
  if (TRunBudget::IsSpent()) {
    lua_pop(L, 1);
    return false;
  }
  PushCFunction<&IndexWithMetamethods>(L);
  // The key was on top; the two inserts turn the stack into function, table, key, the order the
  // call needs.
  lua_insert(L, -2);
  lua_pushvalue(L, index);
  lua_insert(L, -2);
  // The metamethod is script code, bounded as a run of its own, whether or not the engine reads the
  // table during one.
  TRunBudget::Begin(L);
  const int status = PCall(L, 2, 1, 0);
  // Ends the run before the status is looked at, so that an error too keeps Begin and End paired,
  // and StopSoon below judges the run around this one.
  TRunBudget::End();
  if (status != 0) {
    WriteRunFailure(ErrorText(L, -1));
    lua_pop(L, 1);
    TRunBudget::StopSoon(L);
    return false;
  }
  return KeepUnlessNil(L);
}

bool IsIntegral(double key) {
  // The range is tested first, as casting a double beyond int's range is undefined; NaN fails
  // there. 3.0 passes, 2.5 does not.
  return key >= -2147483648.0 && key <= 2147483647.0 && key == static_cast<double>(static_cast<int>(key));
}

}  // namespace

bool PushRawElement(lua_State* L, int index, double key) {
  if (IsIntegral(key)) {
    lua_rawgeti(L, index, static_cast<int>(key));
  } else {
    lua_pushnumber(L, key);
    // The pushed key moves a relative index down by one (-1 becomes -2); absolute and
    // pseudo-indices stay as they are.
    lua_rawget(L, index < 0 && index > LUA_REGISTRYINDEX ? index - 1 : index);
  }
  return KeepUnlessNil(L);
}

bool PushElement(lua_State* L, int index, double key) {
  if (!lua_istable(L, index)) return false;
  index = AbsoluteIndex(L, index);
  // Tables without a metatable are the common case.
  if (!lua_getmetatable(L, index)) return PushRawElement(L, index, key);
  lua_pop(L, 1);
  lua_pushnumber(L, key);
  return PushIndexed(L, index);
}

bool PushField(lua_State* L, int index, const char* key) {
  if (!lua_istable(L, index)) return false;
  index = AbsoluteIndex(L, index);
  lua_pushstring(L, key);
  return PushIndexed(L, index);
}

TColor GetColor(lua_State* L, int index, const TColor& defaults) {
  TColor color = defaults;
  float* components[] = {&color.red, &color.green, &color.blue, &color.alpha};
  for (int i = 0; i < 4; ++i) {
    if (!PushElement(L, index, i + 1)) continue;
    *components[i] = ToFloat(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return color;
}

int GetN(lua_State* L, int index) {
  if (!lua_istable(L, index)) return 0;
  const int table = AbsoluteIndex(L, index);
  lua_pushliteral(L, "n");
  lua_rawget(L, table);
  // A numeric string in "n" does not count, and a negative number is ignored. Without a usable
  // "n", a table holding 10, 20, nil, 40 gives 2.
  const bool hasCount = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) >= 0;
  const int count = hasCount ? ToInt(lua_tonumber(L, -1)) : 0;
  lua_pop(L, 1);
  if (hasCount) return count;
  int n = 0;
  for (;;) {
    lua_rawgeti(L, table, n + 1);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!present) return n;
    ++n;
  }
}

void NewBoxMetatable(lua_State* L, const char* key) {
  lua_newtable(L);
  // getmetatable answers the key, so scripts can neither read nor change the real table.
  lua_pushstring(L, key);
  lua_setfield(L, -2, "__metatable");
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, key);
}

void PushBox(lua_State* L, void* object, const char* key) {
  *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = object;
  lua_getfield(L, LUA_REGISTRYINDEX, key);
  lua_setmetatable(L, -2);
}

void* GetBox(lua_State* L, int index, const char* key) {
  // The type test keeps out light userdata, which has no block to read a pointer from. Without a
  // metatable nothing is pushed, so this return leaves the stack level.
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  lua_getfield(L, LUA_REGISTRYINDEX, key);
  const bool matches = lua_rawequal(L, -1, -2) && !lua_isnil(L, -1);
  lua_pop(L, 2);
  return matches ? *static_cast<void**>(lua_touserdata(L, index)) : nullptr;
}

}  // namespace hmLua
