// The cost of crossing between Lua and the engine: calls from Lua into bound engine functions, and
// resuming a script's coroutine as screens and animations do on every pass. Every run of Lua that the
// engine starts is watched (TRunBudget): timed, and hooked at its next instruction at every tick of the
// watch while it lasts (every 62 ms). Each loop runs "watched", as the engine runs it, and "bare",
// called straight outside any run, which shows what the watch costs. The ratios printed at the end are
// the bound calls over the plain C functions doing the same work (watched, each beside its goal: 1.5x
// with a string, 2x with a table), the watched resume over the bare one (goal 1.5x), each other watched
// loop over its bare twin, and BM_LongRun, a run hooked a few times by the watch, over its bare twin: the
// hook's cost at its interval. BM_GsubOver13MB is legitimate big work in one run: its goal is a third of
// the run's limit (TRunBudget::kLimit, 3 s), so that such work finishes with room to spare.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/luabind.h"
#include "script/luatable.h"
#include "script/runbudget.h"
#include "script/script.h"
#include "support/ratioreport.h"
#include "task/tasklist.h"

namespace {

constexpr int kCallsPerRun = 1000;
constexpr double kGsubGoalSeconds = TRunBudget::kLimit / 1000.0 / 3;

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

enum EWatch { kWatched, kBare };

// Calls the function at the top of the script's stack (popped): as a run of the engine's, or straight.
void Call(TScript& script, EWatch watch) {
  if (watch == kWatched) {
    script.RunFunction(0, 0);
  } else {
    lua_pcall(script.GetState(), 0, 0, 0);
  }
}

// Runs a Lua loop of that many runs of the statement per benchmark iteration.
void RunLoop(benchmark::State& state, TScript& script, const char* statement, EWatch watch,
             int count = kCallsPerRun) {
  lua_State* L = script.GetState();
  const str code =
      str("return function() for i = 1, ") + str::getFormatted("%d", count) + " do " + statement + " end end";
  luaL_loadstring(L, code.c_str());
  lua_call(L, 0, 1);
  const int loop = lua_gettop(L);
  for (auto _ : state) {
    lua_pushvalue(L, loop);
    Call(script, watch);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Registers the benchmark watched and bare.
#define WATCHED_AND_BARE(function)                \
  BENCHMARK_CAPTURE(function, watched, kWatched); \
  BENCHMARK_CAPTURE(function, bare, kBare)

void BM_LuaFunctionCall(benchmark::State& state, EWatch watch) {
  TScript script;
  script.DoLuaString("function Plain(n, s) return n end");
  RunLoop(state, script, "Plain(i, 'label')", watch);
}
WATCHED_AND_BARE(BM_LuaFunctionCall);

void BM_RawCFunctionCall(benchmark::State& state, EWatch watch) {
  TScript script;
  lua_register(script.GetState(), "Raw", Raw);
  RunLoop(state, script, "Raw(i)", watch);
}
WATCHED_AND_BARE(BM_RawCFunctionCall);

// The plain C functions beside the bound calls below.
void BM_RawCallWithString(benchmark::State& state, EWatch watch) {
  TScript script;
  lua_register(script.GetState(), "Add", RawAdd);
  RunLoop(state, script, "Add(i, 'label')", watch);
}
WATCHED_AND_BARE(BM_RawCallWithString);

void BM_RawCallWithTable(benchmark::State& state, EWatch watch) {
  TScript script;
  lua_register(script.GetState(), "Sum", RawSum);
  script.DoLuaString("pair = { 1, 2 }");
  RunLoop(state, script, "Sum(pair)", watch);
}
WATCHED_AND_BARE(BM_RawCallWithTable);

void BM_BoundMemberCall(benchmark::State& state, EWatch watch) {
  TScript script;
  Counter counter;
  hmLua::RegisterGlobal(script.GetState(), "Add", &counter, &Counter::Add);
  RunLoop(state, script, "Add(i, 'label')", watch);
}
WATCHED_AND_BARE(BM_BoundMemberCall);

void BM_BoundCallWithTable(benchmark::State& state, EWatch watch) {
  TScript script;
  Counter counter;
  hmLua::RegisterGlobal(script.GetState(), "Sum", &counter, &Counter::Sum);
  script.DoLuaString("pair = { 1, 2 }");
  RunLoop(state, script, "Sum(pair)", watch);
}
WATCHED_AND_BARE(BM_BoundCallWithTable);

// A run of 300 million instructions (a third of a second or so), which the watch hooks at each of its
// ticks.
void BM_LongRun(benchmark::State& state, EWatch watch) {
  TScript script;
  RunLoop(state, script, "local x = i * 2", watch, 100000000);
}
BENCHMARK_CAPTURE(BM_LongRun, watched, kWatched)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongRun, bare, kBare)->Unit(benchmark::kMillisecond);

// Legitimate big work in one run: a gsub over a text of 13 MB, as a screen file may run over its data.
void BM_GsubOver13MB(benchmark::State& state) {
  TScript script;
  script.DoLuaString("text = string.rep('some  words\\t and \\n more ', 13 * 2^20 / 24)");
  lua_State* L = script.GetState();
  luaL_loadstring(L, "local squeezed = text:gsub('%s+', ' ')");
  const int run = lua_gettop(L);
  for (auto _ : state) {
    lua_pushvalue(L, run);
    script.RunFunction(0, 0);
  }
}
BENCHMARK(BM_GsubOver13MB)->Unit(benchmark::kMillisecond);

void BM_CoroutineResume(benchmark::State& state, EWatch watch) {
  TScript script;
  script.DoLuaString("return function() while true do coroutine.yield() end end");
  lua_State* co = script.GetCoroutine();
  for (auto _ : state) {
    if (watch == kWatched) {
      script.Resume(0);
    } else {
      lua_resume(co, 0);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
WATCHED_AND_BARE(BM_CoroutineResume);

// A pass of a task list over one waiting script, as the platform's main task list runs it.
void BM_CoroutineTaskPass(benchmark::State& state) {
  TTaskList tasks;
  auto* script = new TScript();
  tasks.AdoptTask(script);
  script->DoLuaString("return function() while true do coroutine.yield() end end");
  for (auto _ : state) tasks.DoAll(TTask::kIdleContext);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoroutineTaskPass);

}  // namespace

int main(int argc, char** argv) {
  std::vector<TBenchmarkPair> pairs = {{"BM_BoundMemberCall/watched", "BM_RawCallWithString/watched", 1.5},
                                       {"BM_BoundCallWithTable/watched", "BM_RawCallWithTable/watched", 2.0},
                                       {"BM_CoroutineResume/watched", "BM_CoroutineResume/bare", 1.5},
                                       {"BM_BoundMemberCall/bare", "BM_RawCallWithString/bare"},
                                       {"BM_BoundCallWithTable/bare", "BM_RawCallWithTable/bare"}};
  for (const char* name :
       {"BM_LuaFunctionCall", "BM_RawCFunctionCall", "BM_RawCallWithString", "BM_RawCallWithTable",
        "BM_BoundMemberCall", "BM_BoundCallWithTable", "BM_LongRun"}) {
    pairs.push_back({std::string(name) + "/watched", std::string(name) + "/bare"});
  }
  return RunBenchmarksWithRatios(argc, argv, pairs,
                                 {{"BM_GsubOver13MB", TBenchmarkGoal::kCpuSeconds, kGsubGoalSeconds}});
}
