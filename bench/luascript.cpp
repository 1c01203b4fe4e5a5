// The cost of crossing between Lua and the engine: calls from Lua into bound engine functions, and
// resuming a script's coroutine as screens and animations do on every pass. Every script state counts
// its instructions with a count hook (TRunBudget); each loop runs "hooked", as the engine runs it, and
// "unhooked", without the hook, which shows what the hook costs. The ratios printed at the end are the
// bound calls over the plain C functions doing the same work (goals: 1.5x with a string, 2x with a
// table) and each hooked loop over its unhooked twin.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/luabind.h"
#include "script/luatable.h"
#include "script/script.h"
#include "support/ratioreport.h"
#include "task/tasklist.h"

namespace {

constexpr int kCallsPerRun = 1000;

class Counter {
 public:
  int Add(int n, const str& label) { return mTotal += n + int(label.length()); }
  double Sum(TLuaTable* table) { return table->GetNumber(1, 0) + table->GetNumber(2, 0); }

 private:
  int mTotal = 0;
};

int Raw(lua_State* L) {
  lua_pushnumber(L, lua_tonumber(L, 1) + 1);
  return 1;
}

// What Counter::Add does, written by hand as a plain Lua C function.
int RawAdd(lua_State* L) {
  static int total = 0;
  size_t length = 0;
  lua_tolstring(L, 2, &length);
  total += int(lua_tonumber(L, 1)) + int(length);
  lua_pushnumber(L, total);
  return 1;
}

// What Counter::Sum does, by hand.
int RawSum(lua_State* L) {
  lua_rawgeti(L, 1, 1);
  lua_rawgeti(L, 1, 2);
  lua_pushnumber(L, lua_tonumber(L, -2) + lua_tonumber(L, -1));
  return 1;
}

enum EHook { kHooked, kUnhooked };

// Takes the count hook off the script's state (threads made afterwards have none either).
void Unhook(TScript& script, EHook hook) {
  if (hook == kUnhooked) lua_sethook(script.GetState(), nullptr, 0, 0);
}

// Runs a Lua loop of kCallsPerRun calls of the expression per benchmark iteration.
void RunLoop(benchmark::State& state, TScript& script, const char* call, EHook hook) {
  lua_State* L = script.GetState();
  Unhook(script, hook);
  const str code = str("return function() for i = 1, ") + str::getFormatted("%d", kCallsPerRun) + " do " +
                   call + " end end";
  luaL_loadstring(L, code.c_str());
  lua_call(L, 0, 1);
  const int loop = lua_gettop(L);
  for (auto _ : state) {
    lua_pushvalue(L, loop);
    script.RunFunction(0, 0);
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

// Registers the benchmark hooked and unhooked.
#define HOOKED_AND_UNHOOKED(function)           \
  BENCHMARK_CAPTURE(function, hooked, kHooked); \
  BENCHMARK_CAPTURE(function, unhooked, kUnhooked)

void BM_LuaFunctionCall(benchmark::State& state, EHook hook) {
  TScript script;
  script.DoLuaString("function Plain(n, s) return n end");
  RunLoop(state, script, "Plain(i, 'label')", hook);
}
HOOKED_AND_UNHOOKED(BM_LuaFunctionCall);

void BM_RawCFunctionCall(benchmark::State& state, EHook hook) {
  TScript script;
  lua_register(script.GetState(), "Raw", Raw);
  RunLoop(state, script, "Raw(i)", hook);
}
HOOKED_AND_UNHOOKED(BM_RawCFunctionCall);

// The plain C functions beside the bound calls below.
void BM_RawCallWithString(benchmark::State& state, EHook hook) {
  TScript script;
  lua_register(script.GetState(), "Add", RawAdd);
  RunLoop(state, script, "Add(i, 'label')", hook);
}
HOOKED_AND_UNHOOKED(BM_RawCallWithString);

void BM_RawCallWithTable(benchmark::State& state, EHook hook) {
  TScript script;
  lua_register(script.GetState(), "Sum", RawSum);
  script.DoLuaString("pair = { 1, 2 }");
  RunLoop(state, script, "Sum(pair)", hook);
}
HOOKED_AND_UNHOOKED(BM_RawCallWithTable);

void BM_BoundMemberCall(benchmark::State& state, EHook hook) {
  TScript script;
  Counter counter;
  hmLua::RegisterGlobal(script.GetState(), "Add", &counter, &Counter::Add);
  RunLoop(state, script, "Add(i, 'label')", hook);
}
HOOKED_AND_UNHOOKED(BM_BoundMemberCall);

void BM_BoundCallWithTable(benchmark::State& state, EHook hook) {
  TScript script;
  Counter counter;
  hmLua::RegisterGlobal(script.GetState(), "Sum", &counter, &Counter::Sum);
  script.DoLuaString("pair = { 1, 2 }");
  RunLoop(state, script, "Sum(pair)", hook);
}
HOOKED_AND_UNHOOKED(BM_BoundCallWithTable);

void BM_CoroutineResume(benchmark::State& state, EHook hook) {
  TScript script;
  Unhook(script, hook);
  script.DoLuaString("return function() while true do coroutine.yield() end end");
  for (auto _ : state) script.Resume(0);
  state.SetItemsProcessed(state.iterations());
}
HOOKED_AND_UNHOOKED(BM_CoroutineResume);

// A pass of a task list over one waiting script, as the platform's main task list runs it.
void BM_CoroutineTaskPass(benchmark::State& state, EHook hook) {
  TTaskList tasks;
  auto* script = new TScript();
  tasks.AdoptTask(script);
  Unhook(*script, hook);
  script->DoLuaString("return function() while true do coroutine.yield() end end");
  for (auto _ : state) tasks.DoAll(TTask::kIdleContext);
  state.SetItemsProcessed(state.iterations());
}
HOOKED_AND_UNHOOKED(BM_CoroutineTaskPass);

}  // namespace

int main(int argc, char** argv) {
  std::vector<TBenchmarkPair> pairs = {{"BM_BoundMemberCall/hooked", "BM_RawCallWithString/hooked"},
                                       {"BM_BoundCallWithTable/hooked", "BM_RawCallWithTable/hooked"},
                                       {"BM_BoundMemberCall/unhooked", "BM_RawCallWithString/unhooked"},
                                       {"BM_BoundCallWithTable/unhooked", "BM_RawCallWithTable/unhooked"}};
  for (const char* name :
       {"BM_LuaFunctionCall", "BM_RawCFunctionCall", "BM_RawCallWithString", "BM_RawCallWithTable",
        "BM_BoundMemberCall", "BM_BoundCallWithTable", "BM_CoroutineResume", "BM_CoroutineTaskPass"}) {
    pairs.push_back({std::string(name) + "/hooked", std::string(name) + "/unhooked"});
  }
  return RunBenchmarksWithRatios(argc, argv, pairs);
}
