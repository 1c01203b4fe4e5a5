/*
 * Runs Lua text on a TScript and judges it by three things: what it writes to stderr, the globals
 * it leaves and the height of the Lua stack. In ScriptTest a task list owns the script, so a test
 * starts code with Log or DoLuaString, moves a waiting coroutine on with Pass and reads the
 * outcome with Global. InjectingScriptTest uses a subclass that feeds new code to its waiting
 * coroutine through Resume. The later tests cover thread scripts, which share the globals, and
 * function handles that outlive the coroutine they were made in.
 */
#include "script/script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/luabind.h"
#include "script/luatable.h"
#include "support/faketime.h"
#include "support/luaglobal.h"
#include "task/tasklist.h"

namespace {

using testing::HasSubstr;

class ScriptTest : public ::testing::Test {
 protected:
  // The members are declared so that the task list is built before this body adopts the script,
  // and script before L, whose initialiser reads it.
  ScriptTest() : script(new TScript()), L(script->GetState()) { tasks.AdoptTask(script); }

  std::string Global(const char* name) { return LuaGlobalText(L, name); }

  // Runs Lua text on the script and returns what it wrote to the debug log.
  std::string Log(const char* code) {
    // DoLuaString reports failures as text on stderr, so an empty result means the code ran
    // without a complaint. Googletest allows one stderr capture at a time, so Log and Pass must
    // not be called while a test holds a capture of its own.
    testing::internal::CaptureStderr();
    script->DoLuaString(code);
    return testing::internal::GetCapturedStderr();
  }

  // One round of the task list, which resumes a waiting coroutine once, up to its next yield, its
  // end or its error. Returns what was written to stderr meanwhile.
  std::string Pass() {
    testing::internal::CaptureStderr();
    tasks.DoAll(TTask::kIdleContext);
    return testing::internal::GetCapturedStderr();
  }

  FakeTime time;
  TTaskList tasks;
  TScript* script;  // owned by the task list
  lua_State* L;
};

TEST_F(ScriptTest, StateHasOnlyTheSafeLibraries) {
  // The name is passed as the assert message, so a library that is present is reported by its
  // name. loadstring stays available while load does not.
  EXPECT_EQ(Log("for _, name in ipairs({ 'io', 'os', 'package', 'debug', 'require', 'load', 'math', "
                "'newproxy' }) do"
                "  assert(_G[name] == nil, name) end "
                "assert(string.format and table.insert and coroutine.yield and loadstring)"),
            "");
}

// A finaliser raising an error during an allocation outside a protected call ended the process.
TEST_F(ScriptTest, ScriptsCannotMakeFinalisers) {
  // Lua 5.1 ignores __gc on tables, so a finaliser needs a userdata, and newproxy is how plain Lua
  // code would get one. With the global gone the call itself fails, before a metatable is touched.
  EXPECT_THAT(Log("local p = newproxy(true); getmetatable(p).__gc = function() error('late') end"),
              HasSubstr("attempt to call global 'newproxy'"));
}

// Strict globals: reading or writing an undeclared global raises an error.
TEST_F(ScriptTest, EngineGlobalAccessIgnoresAMetatableOnTheGlobals) {
  // From here a normal lookup of an unset global raises an error instead of giving nil. Error
  // reporting looks up handlers such as LuaErrorMessage by global name, so a lookup through
  // __index could raise a second error in the middle of reporting the first.
  script->DoLuaString(
      "setmetatable(_G, { __index = function(_, k) error('undeclared ' .. k) end,"
      "                   __newindex = function(_, k) error('undeclared ' .. k) end })");
  EXPECT_THAT(Log("syntax error here"), HasSubstr("DoLuaString Lua Error"));
  EXPECT_THAT(Log("error('run')"), HasSubstr("Lua error"));
  // Both calls create a name that does not exist yet, which is the case where an ordinary
  // assignment would run __newindex and raise.
  script->SetGlobalString("fresh", "set");
  hmLua::RegisterGlobal(L, "Bound", &LuaDebugOut);
  // rawget bypasses the metatable, so a missing name fails the assert instead of raising the
  // 'undeclared' error.
  EXPECT_EQ(Log("assert(rawget(_G, 'fresh') == 'set' and rawget(_G, 'Bound'))"), "");
}

// print writes as Lua's does, one line on the standard output: each value through tostring (its
// metamethod too), tabs between; a tostring that gives no string is an error at the script's line.
TEST_F(ScriptTest, PrintWritesItsValuesAsOneLine) {
  const struct {
    const char* code;
    // A std::string rather than a C string, because one row prints a zero byte: "shown", tab, "a",
    // zero, "b" and newline make the 10 bytes given there.
    std::string printed;
  } rows[] = {
      {"print(1, nil, true, 'x', 2.5)", "1\tnil\ttrue\tx\t2.5\n"},
      {"print()", "\n"},
      {"print(setmetatable({}, { __tostring = function() return 'shown' end }), 'a\\0b')",
       std::string("shown\ta\0b\n", 10)},
      {"tostring = function(v) return '<' .. type(v) .. '>' end print(7, {})", "<number>\t<table>\n"},
  };
  // The rows share one Lua state, and the last one replaces the global tostring for good. A row
  // added after it would print through the replacement.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Log(row.code), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.printed);
  }
  // The print call stands on the second line of the chunk, so "]:2:" shows that the error is
  // placed at the script's call.
  EXPECT_THAT(Log("tostring = function() return {} end\nprint(1)"),
              HasSubstr("]:2: 'tostring' must return a string to 'print'"));
}

TEST_F(ScriptTest, NewScriptIsAPausedTaskNamedInItsState) {
  EXPECT_TRUE(script->IsPaused());
  EXPECT_TRUE(script->IsKindOf(TAnimTask::ClassId()));
  // _SCRIPT holds the TScript pointer itself as a userdata, so it can be compared with the object
  // directly.
  lua_getglobal(L, "_SCRIPT");
  EXPECT_EQ(lua_touserdata(L, -1), script);
  lua_pop(L, 1);
  EXPECT_EQ(TScript::GetOwner(L), script);
}

TEST_F(ScriptTest, RunTimeErrorsGoThroughAlert) {
  // A chunk run from a string is named after its own text, which is why the code appears inside
  // the message.
  EXPECT_EQ(Log("error('boom')"), "Lua error: [string \"error('boom')\"]:1: boom\n");
  // Lua's error function adds a position to string messages only. For a table the report supplies
  // the position itself and names the type of the value.
  EXPECT_EQ(Log("error({})"), "Lua error: [string \"error({})\"]:1: (error object is a table value)\n");
  // A script may take the errors over; the handler in force when a call starts serves it.
  Log("_ALERT = function(m) alerted = m end");
  EXPECT_EQ(Log("error('again')"), "");
  // The handler receives the bare message, without the "Lua error: " prefix and the newline of the
  // default report.
  EXPECT_EQ(Global("alerted"), "[string \"error('again')\"]:1: again");
}

TEST_F(ScriptTest, CompileErrorsAreReportedAndHandedToLuaErrorMessage) {
  // The log line ends with the source that failed to parse. LuaErrorMessage gets a different text:
  // the prefix is "Lua Error: " and it stops after "when parsing", without the source.
  EXPECT_EQ(
      Log("x = = 1"),
      "DoLuaString Lua Error: [string \"x = = 1\"]:1: unexpected symbol near '='\n\twhen parsing x = = 1\n");
  Log("function LuaErrorMessage(m) shown = m end");
  Log("y = = 2");
  EXPECT_EQ(Global("shown"), "Lua Error: [string \"y = = 2\"]:1: unexpected symbol near '='\n\twhen parsing");
}

TEST_F(ScriptTest, StringErrorLeftByAReplacedAlertIsReportedAsRunning) {
  // This handler returns the message, so the failed call still leaves a string behind. DoLuaString
  // reports such a string a second way, as an error "when running", and hands it to
  // LuaErrorMessage. A handler that returns nothing leads to no such report.
  Log("_ALERT = function(m) return m end; function LuaErrorMessage(m) shown = m end");
  EXPECT_THAT(Log("error('late')"), HasSubstr("\twhen running error('late')"));
  EXPECT_THAT(Global("shown"), HasSubstr("late\n\twhen running"));
}

TEST_F(ScriptTest, FailingLuaErrorMessageIsContained) {
  // The compile error calls this handler, which raises in turn. That second error has to be caught
  // as well, since a Lua error outside a protected call ends the process.
  Log("function LuaErrorMessage(m) error('handler broke') end");
  EXPECT_THAT(Log("z = = 3"), HasSubstr("\"]:1: handler broke\n"));
  EXPECT_EQ(Log("after = 1"), "");
  EXPECT_EQ(Global("after"), "1");
}

TEST_F(ScriptTest, BinaryChunksAreRefused) {
  EXPECT_EQ(Log("local f, message = loadstring(string.dump(function() end)) "
                "assert(f == nil and message == 'binary chunks are not accepted')"),
            "");
  lua_getglobal(L, "string");
  lua_getfield(L, -1, "dump");
  // Compiles the text without running it, so pwned could be set only by running the dumped copy of
  // this function.
  luaL_loadstring(L, "pwned = true");
  lua_call(L, 1, 1);
  size_t length = 0;
  // The bytes belong to the Lua string on the stack. They must be copied into the str before
  // lua_pop lets the collector free them.
  const char* bytes = lua_tolstring(L, -1, &length);
  const std::string log = Log(str(bytes, length).c_str());  // the text stops at the first zero byte
  lua_pop(L, 2);
  EXPECT_THAT(log, HasSubstr("binary chunks are not accepted\n\twhen parsing"));
  EXPECT_EQ(Global("pwned"), "nil");
}

TEST_F(ScriptTest, DoLuaStringRunsOnlyTheGivenLengthAndKeepsTheStack) {
  lua_pushstring(L, "keep");
  // Five characters cover "a = 1" and cut off the rest, so b stays nil. The value pushed before
  // the call must still be the one thing on the stack afterwards.
  script->DoLuaString("a = 1; b = 2", 5);
  EXPECT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(Global("a"), "1");
  EXPECT_EQ(Global("b"), "nil");
  lua_pop(L, 1);
}

TEST_F(ScriptTest, ChunkReturningAFunctionRunsItAsACoroutineTask) {
  // The returned function starts within DoLuaString and runs to its first yield, giving step 1.
  // Each pass then resumes it once: the first gives 2, the second gives 3 and lets the function
  // end, which pauses the task again.
  script->DoLuaString(
      "return function() step = 1; coroutine.yield(); step = 2; coroutine.yield(); step = 3 end");
  EXPECT_EQ(Global("step"), "1");
  EXPECT_TRUE(script->CoroutineActive());
  EXPECT_FALSE(script->IsPaused());
  EXPECT_EQ(Pass(), "");
  EXPECT_EQ(Global("step"), "2");
  EXPECT_EQ(Pass(), "");
  EXPECT_EQ(Global("step"), "3");
  EXPECT_FALSE(script->CoroutineActive());
  EXPECT_TRUE(script->IsPaused());
}

TEST_F(ScriptTest, ChunkReturningAnythingElseLeavesTheTaskPaused) {
  script->DoLuaString("return 5");
  EXPECT_TRUE(script->IsPaused());
  EXPECT_FALSE(script->CoroutineActive());
  // A function that ends without yielding has done all its work during the start, so no coroutine
  // is left waiting.
  script->DoLuaString("return function() done = true end");
  EXPECT_EQ(Global("done"), "true");
  EXPECT_FALSE(script->CoroutineActive());
  EXPECT_EQ(Pass(), "");  // nothing left to resume, and nothing reported
  EXPECT_TRUE(script->IsPaused());
}

TEST_F(ScriptTest, ErrorInTheCoroutineLeavesTheHostUsable) {
  // The start gets as far as the yield without trouble, and the error is raised by the resume in
  // Pass. That path logs "lua_resume ERROR:", while a failure during the start logs "lua_resume
  // error:" in small letters.
  script->DoLuaString("return function() coroutine.yield(); error('inside') end");
  const std::string log = Pass();
  // rfind with position 0 can match only at the beginning, so this tests the prefix of the log.
  EXPECT_EQ(log.rfind("lua_resume ERROR: [string", 0), 0u) << log;
  EXPECT_THAT(log, HasSubstr("]:1: inside\n"));
  EXPECT_TRUE(script->IsPaused());
  EXPECT_FALSE(script->CoroutineActive());
  EXPECT_EQ(Log("usable = 'yes'"), "");
  EXPECT_EQ(Global("usable"), "yes");
  // A coroutine that died of an error must not block the next one: this start takes its place and
  // runs to its end in the next pass.
  script->DoLuaString("return function() coroutine.yield(); again = true end");
  EXPECT_TRUE(script->CoroutineActive());
  Pass();
  EXPECT_EQ(Global("again"), "true");
}

TEST_F(ScriptTest, FailedStartIsReported) {
  EXPECT_EQ(Log("return function() error('at once') end"),
            "lua_resume error: [string \"return function() error('at once') end\"]:1: at once\n");
  EXPECT_FALSE(script->CoroutineActive());
  EXPECT_EQ(Pass(), "");
  EXPECT_TRUE(script->IsPaused());
}

TEST_F(ScriptTest, ResumeHandsValuesToTheYield) {
  script->DoLuaString("return function() got1, got2 = coroutine.yield() end");
  // The values are pushed on the script's own stack. Resume takes them from there and they come
  // out as the results of the waiting yield, in the order they were pushed.
  lua_pushstring(L, "first");
  lua_pushnumber(L, 2);
  EXPECT_EQ(script->Resume(2), 0);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(Global("got1"), "first");
  EXPECT_EQ(Global("got2"), "2");
  testing::internal::CaptureStderr();
  lua_pushnumber(L, 1);
  // The coroutine has ended by now. Resume must still remove the argument when it fails, or each
  // failed attempt would leave a value on the stack.
  EXPECT_NE(script->Resume(1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "lua_resume ERROR: cannot resume dead coroutine\n");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptTest, CoroutineActiveOnlyWhileSuspended) {
  EXPECT_FALSE(script->CoroutineActive());
  script->DoLuaString("return function() coroutine.yield() end");
  EXPECT_TRUE(script->CoroutineActive());
  Pass();
  EXPECT_FALSE(script->CoroutineActive());
}

TEST_F(ScriptTest, StringRunWhileTheCoroutineWaitsRunsAtOnceOnTheBaseScript) {
  script->DoLuaString("return function() coroutine.yield() end");
  // In Lua 5.1 coroutine.running gives nil on the main thread, so "false" means the string ran
  // outside the coroutine, which goes on waiting undisturbed.
  script->DoLuaString("inside = coroutine.running() ~= nil");
  EXPECT_EQ(Global("inside"), "false");
  EXPECT_TRUE(script->CoroutineActive());
}

// Hands injected functions to its coroutine, which runs them, as the window script does.
class InjectingScript : public TScript {
 public:
  // Entered with the function to run on top of the stack. The nil is slipped in below it so that
  // the yield returns nil as message and the function as command. A true result says that the
  // coroutine took the call.
  bool InjectFunction() override {
    lua_pushnil(GetState());
    lua_insert(GetState(), -2);
    return Resume(2) == 0;
  }
};

class InjectingScriptTest : public ::testing::Test {
 protected:
  // The loop yields again after each command, so the coroutine stays ready for the next one. This
  // script is in no task list, so it moves on only when something is injected.
  InjectingScriptTest() {
    script.DoLuaString(
        "return function() while true do local message, command = coroutine.yield(); "
        "if command then command() end end end");
  }

  std::string Global(const char* name) { return LuaGlobalText(L, name); }

  InjectingScript script;
  lua_State* L = script.GetState();
};

TEST_F(InjectingScriptTest, StringRunsInsideTheWaitingCoroutine) {
  ASSERT_TRUE(script.CoroutineActive());
  script.DoLuaString("inside = coroutine.running() ~= nil");
  EXPECT_EQ(Global("inside"), "true");
  EXPECT_TRUE(script.CoroutineActive());
  // A function returned by injected code does not replace the coroutine.
  script.DoLuaString("return function() replaced = true end");
  EXPECT_EQ(Global("replaced"), "nil");
}

TEST_F(InjectingScriptTest, InjectedCallCarriesAtMostSixArguments) {
  // Defined straight through the Lua library, so that the definition itself is not injected into
  // the coroutine.
  luaL_dostring(
      L,
      "function Record(...) count = select('#', ...); sixth = select(6, ...); seventh = select(7, ...) end");
  lua_getglobal(L, "Record");
  for (int i = 1; i <= 7; ++i) lua_pushnumber(L, i);
  // Seven arguments go in, but the sixth is the last to reach Record. A result cannot travel back
  // out of the coroutine, so a nil fills the one result slot the caller asked for.
  EXPECT_EQ(script.RunFunction(7, 1), 0);
  EXPECT_EQ(lua_gettop(L), 1);  // a nil in place of the result
  EXPECT_EQ(Global("sixth"), "6");
  EXPECT_EQ(Global("seventh"), "nil");
}

TEST_F(InjectingScriptTest, CallsAskingSeveralResultsRunAtOnce) {
  luaL_dostring(L, "function Pair() return coroutine.running() ~= nil, 2 end");
  lua_getglobal(L, "Pair");
  // Asking for two results makes the call run directly on the base state, where coroutine.running
  // gives nil. The results lie in order, so the false is below the 2.
  ASSERT_EQ(script.RunFunction(0, 2), 0);
  EXPECT_FALSE(lua_toboolean(L, -2));
  EXPECT_EQ(lua_tonumber(L, -1), 2);
  lua_pop(L, 2);
}

TEST_F(ScriptTest, FailureAskingSeveralResultsIsReported) {
  luaL_loadstring(L, "error('x')");
  testing::internal::CaptureStderr();
  // In the message the first 2 is the number of results asked for, and the second is Lua's status
  // code for a run-time error.
  EXPECT_NE(script->RunFunction(0, 2), 0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("TScript::RunFunction failure. Too many return results? (2, FAILURE CODE 2)"));
  lua_settop(L, 0);
}

TEST_F(ScriptTest, ThreadScriptsShareGlobalsAndRunTheirOwnCoroutines) {
  // The caller owns the thread script. It is not put in the task list, so the test resumes it by
  // hand.
  std::unique_ptr<TScript> thread(script->NewThread());
  EXPECT_TRUE(thread->IsPaused());
  EXPECT_NE(thread->GetState(), L);
  thread->DoLuaString("shared = 'from thread'");
  EXPECT_EQ(Global("shared"), "from thread");
  thread->DoLuaString("return function() coroutine.yield(); threadDone = true end");
  EXPECT_TRUE(thread->CoroutineActive());
  EXPECT_FALSE(script->CoroutineActive());
  // _SCRIPT keeps naming the owner, which outlives the thread.
  lua_getglobal(L, "_SCRIPT");
  EXPECT_EQ(lua_touserdata(L, -1), script);
  lua_pop(L, 1);
  EXPECT_EQ(TScript::GetOwner(thread->GetState()), script);
  EXPECT_EQ(thread->Resume(0), 0);
  EXPECT_EQ(Global("threadDone"), "true");
}

TEST_F(ScriptTest, DeletedThreadScriptReleasesItsThread) {
  std::unique_ptr<TScript> thread(script->NewThread());
  // Weak keys let the table observe the thread without keeping it alive: the entry disappears once
  // nothing else refers to the thread.
  luaL_dostring(L, "probe = setmetatable({}, { __mode = 'k' })");
  lua_getglobal(L, "probe");
  // A thread can push only itself, and only on its own stack, so it is moved over to L to serve as
  // a key there.
  lua_pushthread(thread->GetState());
  lua_xmove(thread->GetState(), L, 1);
  lua_pushboolean(L, 1);
  lua_settable(L, -3);
  // Takes the table off the stack. lua_settable has already removed the thread and the value, so
  // what keeps the thread alive in the first collection is the thread script alone.
  lua_pop(L, 1);
  lua_gc(L, LUA_GCCOLLECT, 0);
  luaL_dostring(L, "return next(probe) ~= nil");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 1);
  thread.reset();
  lua_gc(L, LUA_GCCOLLECT, 0);
  luaL_dostring(L, "return next(probe) == nil");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 1);
  EXPECT_EQ(Log("still = 1"), "");
}

// Lets StartFromInside, a plain function without arguments, find the script under test.
TScript* gReplacingScript;

void StartFromInside() {
  gReplacingScript->DoLuaString("return function() replaced = true end");
}

TEST_F(ScriptTest, RunningCoroutineCannotBeReplacedFromInside) {
  gReplacingScript = script;
  hmLua::RegisterGlobal(L, "StartFromInside", &StartFromInside);
  // The nested start is refused with a message, but raises no error in the calling code: the outer
  // function goes on to its yield and finishes in the next pass.
  EXPECT_EQ(Log("return function() StartFromInside(); coroutine.yield(); resumed = true end"),
            "lua_resume error: cannot resume non-suspended coroutine\n");
  EXPECT_EQ(Global("replaced"), "nil");
  Pass();
  EXPECT_EQ(Global("resumed"), "true");
}

TLuaFunction* gCommand;

// L is here the state of the coroutine that makes the call. The argument is copied to the top of
// the stack for the handle to take, and the test that called for it owns the new handle.
int KeepCommand(lua_State* L) {
  lua_pushvalue(L, 1);
  gCommand = new TLuaFunction(L);
  return 0;
}

TEST_F(ScriptTest, HandleMadeInsideTheCoroutineOutlivesIt) {
  lua_register(L, "KeepCommand", KeepCommand);
  script->DoLuaString("return function() KeepCommand(function() called = true end) end");
  EXPECT_FALSE(script->CoroutineActive());
  // The coroutine has ended, so this collection may free its state. The handle must therefore not
  // depend on the state it was created with.
  lua_gc(L, LUA_GCCOLLECT, 0);
  std::unique_ptr<TLuaFunction> command(gCommand);
  command->Push();
  ASSERT_EQ(script->RunFunction(0, 0), 0);
  EXPECT_EQ(Global("called"), "true");
}

TEST_F(ScriptTest, PopStringAndPopColor) {
  const struct {
    // Numbers convert to text, while a table or nil gives an empty string. The value is popped in
    // each case.
    const char* lua;
    const char* text;
  } strings[] = {{"3", "3"}, {"'abc'", "abc"}, {"{}", ""}, {"nil", ""}};
  for (const auto& c : strings) {
    luaL_dostring(L, (str("return ") + c.lua).c_str());
    EXPECT_STREQ(script->PopString().c_str(), c.text) << c.lua;
    EXPECT_EQ(lua_gettop(L), 0);
  }
  luaL_dostring(L, "return { 1, 0.5, 0.25 }");
  const TColor color = script->PopColor();
  EXPECT_EQ(color.red, 1);
  EXPECT_EQ(color.green, 0.5f);
  EXPECT_EQ(color.blue, 0.25f);
  // Three components leave alpha at 0, not at full opacity.
  EXPECT_EQ(color.alpha, 0);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptTest, SetGlobalStringLeavesTheStack) {
  script->SetGlobalString("greeting", "hello");
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(Global("greeting"), "hello");
}

TEST_F(ScriptTest, DumpTableWritesNestedTablesUpToTheDepthLimit) {
  // The second argument is the indentation in spaces: 2 puts the outer entry at 2 and the nested
  // one at 4. At 12 the dump writes "..." instead of the content, even for an empty table.
  luaL_dostring(L, "return _Internal_DumpTable({ a = { b = 1 } }, 2), _Internal_DumpTable({}, 12)");
  EXPECT_STREQ(lua_tostring(L, -2), "  a -> {\n    b -> 1\n  }\n");
  EXPECT_STREQ(lua_tostring(L, -1), "            ...\n");
  lua_pop(L, 2);
  EXPECT_EQ(Log("_accumulated_table_data = 'x'; DumpTable({ 1 }); assert(_accumulated_table_data == '')"),
            "");
}

}  // namespace
