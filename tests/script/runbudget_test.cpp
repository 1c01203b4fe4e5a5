#include "script/runbudget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "script/luabind.h"
#include "script/luavalue.h"
#include "script/script.h"
#include "support/faketime.h"
#include "support/luaglobal.h"
#include "task/tasklist.h"

namespace {

using testing::HasSubstr;

// Calls its argument as the engine calls script functions: a run of its own on the caller's thread.
int CallAsEngine(lua_State* L) {
  lua_pushvalue(L, 1);
  TScript::GetOwner(L)->RunFunction(0, 0);
  return 0;
}

// Reads t.key as the engine reads a description, which catches what a metamethod raises.
int ReadKey(lua_State* L) {
  if (hmLua::PushField(L, 1, "key")) lua_pop(L, 1);
  return 0;
}

constexpr char kStopped[] = "stopped after running for 100 million Lua instructions without waiting";

class RunBudgetTest : public ::testing::Test {
 protected:
  RunBudgetTest() : mScript(new TScript()), L(mScript->GetState()) {
    mTasks.AdoptTask(mScript);
    lua_register(L, "Nested", &TScript::ResumeNested);
    lua_register(L, "CallAsEngine", &CallAsEngine);
    lua_register(L, "ReadKey", &ReadKey);
  }

  std::string Log(const std::string& code) {
    testing::internal::CaptureStderr();
    mScript->DoLuaString(code.c_str());
    return testing::internal::GetCapturedStderr();
  }
  std::string Global(const char* name) { return LuaGlobalText(L, name); }

  FakeTime mTime;
  TTaskList mTasks;
  TScript* mScript;  // owned by the task list
  lua_State* L;
};

// Each row runs for ever; the line of the loop is named, and the next run has a budget of its own.
TEST_F(RunBudgetTest, RunsThatNeverWaitAreStoppedWhereverScriptsCatchErrors) {
  const struct {
    const char* what;
    const char* code;
  } rows[] = {
      {"a loop", "done = false\nwhile true do end"},
      {"a loop that catches with pcall",
       "done = false\nwhile true do pcall(function() while true do end end) end"},
      {"a loop that catches with xpcall",
       "done = false\nwhile true do xpcall(function() while true do end end, function(m) return m end) end"},
      {"a loop that catches with an xpcall whose handler runs for ever",
       "done = false\nlocal function endless() while true do end end while true do xpcall(endless, endless) "
       "end"},
      {"a loop told by an _ALERT that runs for ever",
       "done = false\n_ALERT = function() while true do end end while true do end"},
      {"a loop over coroutines",
       "done = false\nwhile true do coroutine.resume(coroutine.create(function() while true do end end)) "
       "end"},
      {"a loop over nested runs that each run for ever",
       "done = false\nwhile true do Nested(coroutine.create(function() while true do end end)) end"},
      // These run on the loop's own thread, and each stop starts that thread's count afresh.
      {"a loop over engine calls of functions that run for ever",
       "done = false\nwhile true do CallAsEngine(function() while true do end end) end"},
      {"a loop over engine reads through a metamethod that runs for ever",
       "done = false\nlocal t = setmetatable({}, { __index = function() while true do end end })"
       " while true do ReadKey(t) end"},
      {"endless recursion through a metamethod",
       "done = false\nlocal t = setmetatable({}, { __index = function(t, k) while true do end end })\n"
       "local x = t.key"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string log = Log(row.code);
    EXPECT_THAT(log, HasSubstr(std::string("]:2: ") + kStopped));
    EXPECT_EQ(Global("done"), "false");
    EXPECT_EQ(Log("done = true"), "");
    EXPECT_EQ(Global("done"), "true");
  }
}

TEST_F(RunBudgetTest, ACoroutineThatNeverWaitsIsStoppedAndTheHostGoesOn) {
  Log("return function() coroutine.yield(); while true do end end");
  EXPECT_TRUE(mScript->CoroutineActive());
  testing::internal::CaptureStderr();
  mTasks.DoAll(TTask::kIdleContext);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(std::string("lua_resume ERROR: ")));
  EXPECT_FALSE(mScript->CoroutineActive());
  Log("return function() coroutine.yield(); resumed = true end");
  mTasks.DoAll(TTask::kIdleContext);
  EXPECT_EQ(Global("resumed"), "true");
}

// A nested run has what its caller has left, less a reserve: when it runs out, it stops alone, and its
// caller still has instructions to go on with.
TEST_F(RunBudgetTest, ANestedRunStopsAloneAndItsCallerGoesOn) {
  const std::string log =
      Log("local endless = coroutine.create(function()\n while true do end\nend)\n"
          "ok, message = Nested(endless)\n"
          "local sum = 0; for i = 1, 100000 do sum = sum + i end\n"
          "after = sum");
  EXPECT_THAT(log, HasSubstr(std::string("]:2: ") + kStopped));
  EXPECT_EQ(Global("ok"), "false");
  EXPECT_EQ(Global("after"), "5000050000");
}

// Waiting is what renews the budget: a coroutine may run for ever as long as it waits now and then.
TEST_F(RunBudgetTest, ARunThatWaitsKeepsGoing) {
  Log("return function() while true do for i = 1, 30000000 do end; rounds = (rounds or 0) + 1;"
      " coroutine.yield() end end");
  for (int i = 0; i < 4; ++i) mTasks.DoAll(TTask::kIdleContext);
  EXPECT_EQ(Global("rounds"), "5");
}

}  // namespace
