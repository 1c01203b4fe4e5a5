#include "script/runbudget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/closing.h"
#include "script/luabind.h"
#include "script/luavalue.h"
#include "script/script.h"
#include "support/deadline.h"
#include "support/faketime.h"
#include "support/fullsignalqueue.h"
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

constexpr char kStopped[] = "stopped after running for ";
// The tests' limit of a run: a stopped run costs no more.
constexpr uint32_t kLimit = 200;

// The processor time of this thread, which runs the scripts: a run's limit counts it, whatever else the
// machine does meanwhile.
double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double SecondsSince(double start) {
  return ProcessorSeconds() - start;
}

// An engine function that works for that many milliseconds of processor time.
void Work(double milliseconds) {
  const double end = ProcessorSeconds() + milliseconds / 1000;
  while (ProcessorSeconds() < end) {
  }
}

// An engine function that takes text.
int TakeText(const str& text) {
  return int(text.length());
}

bool sClosing = false;
bool Closing() {
  return sClosing;
}

class RunBudgetTest : public ::testing::Test {
 protected:
  RunBudgetTest() : mScript(new TScript()), L(mScript->GetState()) {
    TRunBudget::SetLimit(kLimit);
    mTasks.AdoptTask(mScript);
    lua_register(L, "Nested", &TScript::ResumeNested);
    lua_register(L, "CallAsEngine", &CallAsEngine);
    lua_register(L, "ReadKey", &ReadKey);
    hmLua::RegisterGlobal(L, "Work", &Work);
    hmLua::RegisterGlobal(L, "Take", &TakeText);
  }
  ~RunBudgetTest() override {
    TRunBudget::SetLimit(0);
    TRunBudget::SetChargeLimit(0);
    TRunBudget::SetBackstop(0);
    TRunBudget::SetInterruptCheck(nullptr);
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

// Each row runs for ever; it is stopped within the limit (and a generous margin), its line is named, and
// the next run has a budget of its own.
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
      {"a loop over fresh coroutines that each run a little",
       "done = false\nlocal function burn() for i = 1, 9000 do end end while true do coroutine.wrap(burn)() "
       "end"},
      {"a tree of fresh coroutines",
       "done = false\nlocal function tree(d) for i = 1, 9000 do end if d > 0 then for j = 1, 3 do "
       "coroutine.resume(coroutine.create(tree), d - 1) end end end while true do tree(6) end"},
      {"a loop over nested runs that each run for ever",
       "done = false\nwhile true do Nested(coroutine.create(function() while true do end end)) end"},
      {"a loop over engine calls of functions that run for ever",
       "done = false\nwhile true do CallAsEngine(function() while true do end end) end"},
      {"a loop over engine reads through a metamethod that runs for ever",
       "done = false\nlocal t = setmetatable({}, { __index = function() while true do end end })"
       " while true do ReadKey(t) end"},
      {"endless recursion through a metamethod",
       "done = false\nlocal t = setmetatable({}, { __index = function(t, k) while true do end end })\n"
       "local x = t.key"},
      // One instruction that copies megabytes, and no allocation after the first.
      {"a loop of concatenations of a big string",
       "done = false\nlocal s = string.rep('x', 2^22) while true do local u = s .. 'y' end"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const double start = ProcessorSeconds();
    const std::string log = Log(row.code);
    EXPECT_LT(SecondsSince(start), kLimit / 1000.0 + 2);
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

// A nested run ends a reserve before its caller: when it is stopped, its caller still has time to go on
// with.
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

// The engine may read a table a script gave it between runs: a metamethod there is a run of its own.
TEST_F(RunBudgetTest, AMetamethodTheEngineRunsBetweenRunsIsStopped) {
  Log("t = setmetatable({}, { __index = function() while true do end end })");
  hmLua::GetGlobal(L, "t");
  testing::internal::CaptureStderr();
  const double start = ProcessorSeconds();
  EXPECT_FALSE(hmLua::PushField(L, -1, "key"));
  EXPECT_LT(SecondsSince(start), kLimit / 1000.0 + 2);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(std::string("]:1: ") + kStopped));
  lua_pop(L, 1);
  EXPECT_FALSE(TRunBudget::IsRunning());
}

// The engine's own work in the functions a script calls is not the script's: however slow or busy the
// machine makes it, the run goes on. Only a loop of engine calls without end meets the backstop, on the
// work clock, and no later than the call under way once the clock is past it. (The kernel may signal the
// clock's ticks late on a busy machine, many of them at once, so the thread's processor time at the stop
// may lie well past the backstop.)
TEST_F(RunBudgetTest, TheEnginesWorkIsNotChargedToTheScript) {
  EXPECT_EQ(Log("done = false\nWork(3 * " + std::to_string(kLimit) + ") for i = 1, 3 do Work(" +
                std::to_string(kLimit) + ") end\ndone = true"),
            "");
  EXPECT_EQ(Global("done"), "true");

  TRunBudget::SetBackstop(10 * kLimit);
  // The work clock moves only while a run lasts: the next run's backstop lies this far on it.
  static int64_t sBackstop;
  static int sCallsPast;
  sBackstop = TRunWatch::WorkTime() + int64_t(10 * kLimit) * 1000000;
  sCallsPast = 0;
  hmLua::RegisterGlobal(
      L, "WorkAndLook", +[](double milliseconds) {
        if (TRunWatch::WorkTime() >= sBackstop && ++sCallsPast > 100)
          throw std::runtime_error("the backstop does not stop the loop");
        Work(milliseconds);
      });
  const double start = ProcessorSeconds();
  EXPECT_THAT(Log("done = false\nwhile true do WorkAndLook(5) end"),
              HasSubstr("]:2: stopped after working for "));
  EXPECT_GE(SecondsSince(start), 10 * kLimit / 1000.0);
  EXPECT_LE(sCallsPast, 1);
  EXPECT_EQ(Log("done = true"), "");
  EXPECT_EQ(Global("done"), "true");
}

// The task of the thread named "script watch" in /proc/self/task; empty when there is none.
std::string WatchTask() {
  DIR* tasks = opendir("/proc/self/task");
  std::string found;
  while (dirent* entry = tasks ? readdir(tasks) : nullptr) {
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "script watch") found = entry->d_name;
  }
  if (tasks) closedir(tasks);
  return found;
}

// How often the task has been switched out: a wake-up is one more.
long Switches(const std::string& task) {
  std::ifstream status("/proc/self/task/" + task + "/status");
  long switches = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") != std::string::npos)
      switches += std::stol(line.substr(line.find(':') + 1));
  }
  return switches;
}

// Whether the task waits (rather than runs or is ready to run).
bool Waits(const std::string& task) {
  std::ifstream stat("/proc/self/task/" + task + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');
  return name != std::string::npos && text.compare(name + 1, 3, " S ") == 0;
}

// The watch costs nothing while no script runs that lasts: it sleeps, however long the thread that runs
// scripts works between runs, however many short runs it makes and however busy the machine is, until a
// run lasts; it ends on request (as it does with the process) and starts again with the next run.
TEST_F(RunBudgetTest, TheWatchSleepsWhileNoScriptRunsAndEndsWhenAsked) {
  EXPECT_EQ(Log("done = true"), "");
  const std::string task = WatchTask();
  ASSERT_NE(task, "");
  // Asleep once it says so and its thread waits, however late a busy machine lets it come to its wait.
  const auto asleep = [&] { return TRunWatch::IsAsleep() && Waits(task); };
  for (int look = 0; look < 600 && !asleep(); ++look) usleep(100000);
  ASSERT_TRUE(asleep()) << "the watch never slept";
  const long switches = Switches(task);

  // Ten seconds of this thread's work between short runs, while other threads keep the machine busy.
  std::atomic<bool> loaded{true};
  std::vector<std::thread> load;
  for (int i = 0; i < 2; ++i) {
    load.emplace_back([&] {
      while (loaded.load(std::memory_order_relaxed)) {
      }
    });
  }
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < end;) {
    Work(5);
    EXPECT_EQ(Log("rounds = (rounds or 0) + 1"), "");
    usleep(5000);
  }
  loaded = false;
  for (std::thread& thread : load) thread.join();
  EXPECT_EQ(Switches(task), switches) << "the watch woke";
  EXPECT_TRUE(TRunWatch::IsAsleep());

  // A run that lasts wakes it.
  EXPECT_THAT(Log("while true do end"), HasSubstr(kStopped));
  TRunWatch::Stop();
  EXPECT_EQ(WatchTask(), "");
  EXPECT_THAT(Log("while true do end"), HasSubstr(kStopped));
  EXPECT_NE(WatchTask(), "");
}

// A thread that runs scripts with every signal blocked, as a launcher that blocks signals and execs
// leaves each thread of the program, still has a run that lasts stopped: the watch takes its signal as it
// starts there.
TEST_F(RunBudgetTest, ARunIsStoppedOnAThreadThatBlocksEverySignal) {
  TRunWatch::Stop();  // the next run starts it again, on this thread as it is now
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  const double start = ProcessorSeconds();
  // A loop that ends by itself many seconds on, so that a watch never heard fails the test.
  const std::string log = Log("done = false\nfor i = 1, 3e9 do end done = true");
  const double seconds = SecondsSince(start);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  EXPECT_THAT(log, HasSubstr(std::string("]:2: ") + kStopped));
  EXPECT_EQ(Global("done"), "false");
  EXPECT_LT(seconds, kLimit / 1000.0 + 2);
}

// What a script hands the engine is charged to its run: a loop that hands it the most it takes, again
// and again, is stopped within the limit.
TEST_F(RunBudgetTest, TextHandedToTheEngineIsCharged) {
  TRunBudget::SetChargeLimit(kLimit);
  const double start = ProcessorSeconds();
  EXPECT_THAT(Log("local s = string.rep('x', 65536)\nwhile true do Take(s) end"),
              HasSubstr("]:2: stopped after asking the engine for "));
  EXPECT_LT(SecondsSince(start), kLimit / 1000.0 + 2);
}

// An engine function that sleeps for that many milliseconds: the script waits, and no clock moves.
void Sleep(double milliseconds) {
  usleep(useconds_t(milliseconds * 1000));
}

// Each engine call is charged what it asks for, however long it takes: a loop of them is stopped at the
// same call whether each returns at once or waits, and the next run has a budget of its own.
TEST_F(RunBudgetTest, ALoopOfEngineCallsIsStoppedAtTheSameCallHoweverLongTheyTake) {
  hmLua::RegisterGlobal(L, "Sleep", &Sleep);
  for (const char* name : {"Sleep", "Work"}) hmLua::SetCharge(L, name, 3 * 1000000);  // 3 ms of engine work
  TRunBudget::SetChargeLimit(30);
  const struct {
    const char* what;
    const char* call;
    const char* stoppedAt;
  } rows[] = {
      {"a call charged the least, returning at once", "Take('')", "30000"},
      {"a call charged more, returning at once", "Sleep(0)", "10"},
      {"a call charged more, waiting", "Sleep(20)", "10"},
      {"a call charged more, working", "Work(20)", "10"},
      // kCall and the line: 10 µs and 11 ns for each of "x\n" (print) or "Lua error: x\n" (the log)
      {"a line printed", "print('x')", "2723"},
      {"a line to the log", "_ALERT('x')", "2694"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::internal::CaptureStdout();
    EXPECT_THAT(Log(std::string("calls = 0\nwhile true do calls = calls + 1; ") + row.call + " end"),
                HasSubstr("]:2: stopped after asking the engine for 0.0 s of work"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Global("calls"), row.stoppedAt);
    EXPECT_EQ(Log("done = true"), "");
  }
}

// Waiting is what renews the budget: a coroutine may run for ever as long as it waits now and then.
TEST_F(RunBudgetTest, ARunThatWaitsKeepsGoing) {
  Log("return function() while true do for i = 1, 1000000 do end; rounds = (rounds or 0) + 1;"
      " coroutine.yield() end end");
  const double start = ProcessorSeconds();
  std::string log;
  while (SecondsSince(start) < 3 * kLimit / 1000.0) {
    testing::internal::CaptureStderr();
    mTasks.DoAll(TTask::kIdleContext);
    log += testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(log, "");
  EXPECT_TRUE(mScript->CoroutineActive());
}

// A game asked to close stops the run under way at once, whatever its limit; the next run is a run of
// its own.
TEST_F(RunBudgetTest, ARunStopsWhenTheGameIsAskedToClose) {
  TRunBudget::SetLimit(60000);
  sClosing = false;
  TRunBudget::SetInterruptCheck(&Closing);
  lua_register(L, "Close", [](lua_State*) {
    sClosing = true;
    return 0;
  });
  const double start = ProcessorSeconds();
  const std::string log = Log("done = false\nClose() while true do end");
  EXPECT_LT(SecondsSince(start), 2.0);
  EXPECT_THAT(log, HasSubstr("Script run ended: [string"));
  EXPECT_THAT(log, HasSubstr("]:2: stopped: the game is closing"));
  EXPECT_EQ(Log("done = true"), "");
  EXPECT_EQ(Global("done"), "true");
}

// Once the user's queue of pending signals is full (each timer made holds a place in it), every real-time
// signal sent is refused, and so is a new timer: a run past its end, or under way as the game is asked to
// close, is still stopped, by a watch that made its timer before as by one that starts without it, and the
// watch still ends.
TEST_F(RunBudgetTest, ARunIsStoppedAndTheWatchEndsWhileTheQueueOfPendingSignalsIsFull) {
  sClosing = false;
  TRunBudget::SetInterruptCheck(&Closing);
  lua_register(L, "Close", [](lua_State*) {
    sClosing = true;
    return 0;
  });
  const Deadline deadline("The script watch whose signals are refused", std::chrono::minutes(3));
  const struct {
    const char* what;
    uint32_t limit;
    const char* code;
    const char* stop;
  } rows[] = {
      {"past its end", kLimit, "done = false\nwhile true do end", kStopped},
      {"asked to close", 60000, "done = false\nClose() while true do end", "stopped: the game is closing"},
  };
  for (const bool timerMadeBefore : {true, false}) {
    SCOPED_TRACE(timerMadeBefore ? "a watch with its timer" : "a watch started without a timer");
    TRunWatch::Stop();
    if (timerMadeBefore) {
      EXPECT_EQ(Log("done = true"), "");
      // The watch has made its timer once it sleeps, however late a busy machine lets it start.
      for (int look = 0; look < 600 && !TRunWatch::IsAsleep(); ++look) usleep(100000);
      ASSERT_TRUE(TRunWatch::IsAsleep()) << "the watch never slept";
    }
    const FullSignalQueue full;
    ASSERT_TRUE(full.IsFull());
    std::string logs;
    for (const auto& row : rows) {
      SCOPED_TRACE(row.what);
      sClosing = false;
      TRunBudget::SetLimit(row.limit);
      const double start = ProcessorSeconds();
      const std::string log = Log(row.code);
      EXPECT_LT(SecondsSince(start), kLimit / 1000.0 + 2);
      EXPECT_THAT(log, HasSubstr(std::string("]:2: ") + row.stop));
      EXPECT_EQ(Global("done"), "false");
      logs += log;
    }
    EXPECT_EQ(logs.find("The script watch has no timer") == std::string::npos, timerMadeBefore) << logs;
  }
  TRunWatch::Stop();
}

// Engine work that a script's call started (each step here a picture loaded, say) ends at its next
// check point once the game is asked to close, as the call's failure at the script's line; a quit signal
// is seen at once, the close button by asking within a millisecond or so of the work's processor time.
// Between runs a check point does nothing.
TEST_F(RunBudgetTest, EngineWorkIsCutShortAtItsCheckPointsWhenTheGameIsAskedToClose) {
  TRunBudget::SetLimit(60000);
  TRunBudget::SetInterruptCheck(&Closing);
  static int sSteps = 0;
  hmLua::RegisterGlobal(
      L, "Build", +[](int steps) {
        for (sSteps = 0; sSteps < steps; ++sSteps) {
          TClosing::CheckPoint();
          Work(0.2);
        }
      });
  const struct {
    const char* what;
    bool signal;  // else the platform tells when asked
    int mostSteps;
  } rows[] = {{"a quit signal", true, 0}, {"the close button", false, 10}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    sClosing = !row.signal;
    if (row.signal) TClosing::Ask();
    const std::string log = Log("done = false\nBuild(1000000)\ndone = true");
    TClosing::Reset();
    sClosing = false;
    EXPECT_THAT(log, HasSubstr("]:2: stopped: the game is closing"));
    EXPECT_LE(sSteps, row.mostSteps);
    EXPECT_EQ(Global("done"), "false");
  }
  sClosing = true;
  TClosing::Ask();
  TClosing::CheckPoint();
  TClosing::Reset();
  // The game goes on: a run's own looks at the platform, every 100 ms of a loaded machine's wall time,
  // find nothing.
  sClosing = false;
  EXPECT_EQ(Log("Build(3) done = true"), "");
  EXPECT_EQ(sSteps, 3);
}

// With a limit the runs below never come near.
class ScriptMemoryTest : public RunBudgetTest {
 protected:
  ScriptMemoryTest() {
    TRunBudget::SetLimit(10000);
    mScript->GetMemory().SetCap(kCap);
  }

  static constexpr size_t kCap = size_t(24) << 20;
};

// A run over the cap fails where it asked for more, and the state goes on; what the engine stores
// between runs is never refused.
TEST_F(ScriptMemoryTest, ARunOverTheCapFailsAtItsLine) {
  const struct {
    const char* what;
    const char* code;
  } rows[] = {
      {"a string doubled thirty times", "done = false\nlocal s = 'x' for i = 1, 30 do s = s .. s end"},
      {"a megabyte repeated a thousand times",
       "done = false\nlocal s = string.rep(string.rep('x', 2^20), 1024)"},
      {"a table that grows without end", "done = false\nlocal t = {} for i = 1, 1e9 do t[i] = i end"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_THAT(Log(row.code), HasSubstr("]:2: not enough memory"));
    EXPECT_EQ(Log("collectgarbage() done = true"), "");
    EXPECT_EQ(Global("done"), "true");
  }
  // Caught as in Lua 5.1.
  EXPECT_EQ(Log("ok, message = pcall(string.rep, 'x', 2^26)"), "");
  EXPECT_EQ(Global("ok"), "false");
  EXPECT_EQ(Global("message"), "not enough memory");

  mScript->SetGlobalString("big", str(std::string(kCap, 'x').c_str()));
  EXPECT_GT(mScript->GetMemory().GetUsed(), kCap);
  EXPECT_THAT(Log("local copy = big .. 'y'"), HasSubstr("]:1: not enough memory"));
  EXPECT_EQ(Log("big = nil collectgarbage() local copy = string.rep('y', 1000)"), "");
}

// A gsub over a text of 13 MB, as a screen file may run over its data, is not stopped by the memory cap
// nor by anything but the clock (its time beside the limit is in bench_luascript).
TEST(RunBudgetLimitTest, LegitimateBigWorkIsNotStopped) {
  TRunBudget::SetLimit(60000);
  TTaskList tasks;
  auto* script = new TScript();
  tasks.AdoptTask(script);
  testing::internal::CaptureStderr();
  script->DoLuaString(
      "local text = string.rep('some  words\\t and \\n more ', 13 * 2^20 / 24)\n"
      "local squeezed, count = text:gsub('%s+', ' ')\n"
      "done = #squeezed");
  TRunBudget::SetLimit(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(LuaGlobalText(script->GetState(), "done"), "nil");
}

}  // namespace
