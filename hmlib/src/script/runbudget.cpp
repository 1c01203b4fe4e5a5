#include "script/runbudget.h"

#include <algorithm>

#include "script/scripterror.h"

namespace {

// The registry key under which a state keeps its budget; its address is unique.
const char kBudgetKey = 0;

}  // namespace

void TRunBudget::Install(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kBudgetKey));
  lua_pushlightuserdata(L, this);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_sethook(L, &TRunBudget::Hook, LUA_MASKCOUNT, kHookInterval);
}

TRunBudget* TRunBudget::Get(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kBudgetKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* budget = static_cast<TRunBudget*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return budget;
}

void TRunBudget::Begin() {
  mLimits.push_back(mLimits.empty() ? mUsed + kInstructions : std::max(mUsed, mLimits.back() - kReserve));
}

void TRunBudget::End() {
  mLimits.pop_back();
  if (mLimits.empty()) mUsed = 0;
}

void TRunBudget::Charge(lua_State* L, int64_t instructions) {
  TRunBudget* budget = Get(L);
  if (!budget || budget->mLimits.empty()) return;
  budget->mUsed += instructions;
  if (budget->IsSpent()) RaiseSpent(L);
}

void TRunBudget::Hook(lua_State* L, lua_Debug*) {
  Charge(L, kHookInterval);
}

int TRunBudget::RaiseSpent(lua_State* L) {
  return hmLua::ScriptError(L, "stopped after running for %d million Lua instructions without waiting",
                            int(kInstructions / 1000000));
}

// pcall, xpcall or coroutine.resume (the original is the upvalue), which all answer false and the error
// first when the call failed.
int TRunBudget::Catch(lua_State* L) {
  const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
  const TRunBudget* budget = Get(L);
  if (budget && budget->IsSpent() && results >= 2 && !lua_toboolean(L, -results)) {
    lua_pushvalue(L, -results + 1);
    return lua_error(L);
  }
  return results;
}

void TRunBudget::GuardCatchers(lua_State* L) {
  const struct {
    const char* table;  // null for a global
    const char* name;
  } catchers[] = {{nullptr, "pcall"}, {nullptr, "xpcall"}, {"coroutine", "resume"}};
  // Raw reads and writes: a metatable that a script gave these tables has no say.
  for (const auto& catcher : catchers) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    if (catcher.table) {
      lua_pushstring(L, catcher.table);
      lua_rawget(L, -2);
      lua_remove(L, -2);
    }
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      continue;
    }
    lua_pushstring(L, catcher.name);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    const lua_CFunction original = lua_tocfunction(L, -1);
    if (original && original != &TRunBudget::Catch) {
      lua_pushcclosure(L, &TRunBudget::Catch, 1);
      lua_rawset(L, -3);
    } else {
      lua_pop(L, 2);
    }
    lua_pop(L, 1);
  }
}
