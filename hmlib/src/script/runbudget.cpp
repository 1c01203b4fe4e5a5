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
  if (mLimits.empty()) {
    mLimits.push_back(mUsed + kInstructions);
    return;
  }
  // Halving what is left keeps something for the caller after each of several stopped runs in turn (a
  // stopped command, then a script's _ALERT and LuaErrorMessage telling of it).
  const int64_t left = std::max<int64_t>(0, mLimits.back() - mUsed);
  mLimits.push_back(mLimits.back() - std::min(kReserve, left / 2));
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

bool TRunBudget::IsSpent(lua_State* L) {
  const TRunBudget* budget = Get(L);
  return budget && budget->IsSpent();
}

void TRunBudget::StopSoon(lua_State* L) {
  // Only then: a shorter count loses what ran since the last look, which Lua does not tell.
  if (IsSpent(L)) lua_sethook(L, &TRunBudget::Hook, LUA_MASKCOUNT, 1);
}

void TRunBudget::Hook(lua_State* L, lua_Debug*) {
  // The count the hook was set to is what ran since its last look (StopSoon sets a shorter one).
  const int counted = lua_gethookcount(L);
  if (counted != kHookInterval) lua_sethook(L, &TRunBudget::Hook, LUA_MASKCOUNT, kHookInterval);
  Charge(L, counted);
}

int TRunBudget::RaiseSpent(lua_State* L) {
  return hmLua::ScriptError(L, "stopped after running for %d million Lua instructions without waiting",
                            int(kInstructions / 1000000));
}

// pcall, xpcall or coroutine.resume (the original is the upvalue), which all answer false and the error
// first when the call failed.
int TRunBudget::Catch(lua_State* L) {
  const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
  if (IsSpent(L) && results >= 2 && !lua_toboolean(L, -results)) {
    lua_pushvalue(L, -results + 1);
    return lua_error(L);
  }
  return results;
}

// xpcall, whose handler is wrapped so that it runs no script code while the run is out of budget.
int TRunBudget::CatchWithHandler(lua_State* L) {
  lua_settop(L, 2);
  lua_pushvalue(L, 2);
  lua_pushcclosure(L, &TRunBudget::Handle, 1);
  lua_replace(L, 2);
  return Catch(L);
}

// The error handler of a guarded xpcall (the script's handler is the upvalue).
int TRunBudget::Handle(lua_State* L) {
  if (IsSpent(L)) return 1;  // the stop as it is
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

void TRunBudget::GuardCatchers(lua_State* L) {
  const struct {
    const char* table;  // null for a global
    const char* name;
    lua_CFunction guard;
  } catchers[] = {{nullptr, "pcall", &TRunBudget::Catch},
                  {nullptr, "xpcall", &TRunBudget::CatchWithHandler},
                  {"coroutine", "resume", &TRunBudget::Catch}};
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
    if (original && original != catcher.guard) {
      lua_pushcclosure(L, catcher.guard, 1);
      lua_rawset(L, -3);
    } else {
      lua_pop(L, 2);
    }
    lua_pop(L, 1);
  }
}
