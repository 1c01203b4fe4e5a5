#include "script/luaguard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "script/luachunk.h"
#include "script/script.h"
#include "support/luaglobal.h"

namespace {

using testing::HasSubstr;

class LuaGuardTest : public ::testing::Test {
 protected:
  LuaGuardTest() : L(mScript.GetState()) {}

  std::string Log(const char* code) {
    testing::internal::CaptureStderr();
    mScript.DoLuaString(code);
    return testing::internal::GetCapturedStderr();
  }
  std::string Global(const char* name) { return LuaGlobalText(L, name); }

  TScript mScript;
  lua_State* L;
};

// The guards keep Lua 5.1's argument checks and their messages.
TEST_F(LuaGuardTest, TheGuardedFunctionsCheckTheirArgumentsAsLua51) {
  const struct {
    const char* code;
    const char* message;
  } rows[] = {
      {"xpcall(function() ran = true end)", "bad argument #2 to 'xpcall' (value expected)"},
      {"pcall()", "bad argument #1 to 'pcall' (value expected)"},
      {"coroutine.resume(42)", "bad argument #1 to 'resume' (coroutine expected)"},
      {"coroutine.wrap(print)", "bad argument #1 to 'wrap' (Lua function expected)"},
      {"setfenv(1)", "bad argument #2 to 'setfenv' (table expected, got no value)"},
      {"setfenv(print, {})", "'setfenv' cannot change environment of given object"},
      {"setfenv(-1, {})", "bad argument #1 to 'setfenv' (level must be non-negative)"},
      {"local w; w = coroutine.wrap(function() w() end) w()", "cannot resume running coroutine"},
      {"local w, v; w = coroutine.wrap(function() v() end) v = coroutine.wrap(function() w() end) w()",
       "cannot resume normal coroutine"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_THAT(Log(row.code), HasSubstr(std::string("]:1: ") + row.message));
  }
  EXPECT_EQ(Global("ran"), "nil");
}

TEST_F(LuaGuardTest, TheGuardedFunctionsWorkAsLua51) {
  EXPECT_EQ(Log("a, b = pcall(function(x) return x + 1 end, 1)\n"
                "c, d = xpcall(function() error('no', 0) end, function(m) return 'handled ' .. m end)\n"
                "local co = coroutine.create(function(x) local y = coroutine.yield(x * 2) return y + 1 end)\n"
                "e, f = coroutine.resume(co, 5)\n"
                "g, h = coroutine.resume(co, 10)\n"
                "i, j = coroutine.resume(co)\n"
                "local gen = coroutine.wrap(function(x) for k = 1, 2 do x = coroutine.yield(x + k) end end)\n"
                "k = gen(10) .. ',' .. gen(20)\n"
                "l = select('#', gen())\n"
                "m, n = pcall(function() return gen() end)\n"
                "o, p = pcall(coroutine.wrap(function() error('inside') end))\n"
                "local function own() return q end\n"
                "setfenv(own, { q = 'own' })\n"
                "r = own()\n"),
            "");
  EXPECT_EQ(Global("a"), "true");
  EXPECT_EQ(Global("b"), "2");
  EXPECT_EQ(Global("c"), "false");
  EXPECT_EQ(Global("d"), "handled no");
  EXPECT_EQ(Global("f"), "10");
  EXPECT_EQ(Global("h"), "11");
  EXPECT_EQ(Global("i"), "false");
  EXPECT_EQ(Global("j"), "cannot resume dead coroutine");
  EXPECT_EQ(Global("k"), "11,22");
  EXPECT_EQ(Global("l"), "0");
  EXPECT_EQ(Global("m"), "false");
  EXPECT_THAT(Global("n"), HasSubstr("]:10: cannot resume dead coroutine"));
  EXPECT_EQ(Global("o"), "false");
  EXPECT_THAT(Global("p"), HasSubstr("]:11: inside"));
  EXPECT_EQ(Global("r"), "own");
}

// A thread's environment, and the engine's own functions', stay as they are.
TEST_F(LuaGuardTest, SetfenvRefusesThreadsAndTheEngineCode) {
  const char kEngine[] = "function EngineCall(f) f() return 1 end";
  ASSERT_EQ(hmLua::LoadText(L, kEngine, sizeof kEngine - 1, "=engine"), 0);
  lua_call(L, 0, 0);
  EXPECT_THAT(Log("setfenv(0, {})"),
              HasSubstr("]:1: setfenv: a script may not change the environment of a thread"));
  EXPECT_THAT(Log("setfenv(EngineCall, {})"),
              HasSubstr("]:1: setfenv: a script may not change the environment of the engine's own code"));
  EXPECT_THAT(Log("EngineCall(function()\n setfenv(2, {}) end)"),
              HasSubstr("]:2: setfenv: a script may not change the environment of the engine's own code"));
  EXPECT_EQ(Log("assert(EngineCall(function() end) == 1 and getfenv(0) == _G)"), "");
}

// Scripts write a kind of userdata's operators and methods, and read them back, through the table that
// getmetatable answers for it; a finaliser they cannot give, nor reach the metatable to give one.
TEST_F(LuaGuardTest, AScriptMetatableTakesEveryEntryButAFinaliser) {
  hmLua::NewScriptMetatable(L);
  lua_setglobal(L, "Kind");
  lua_newuserdata(L, 1);
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "thing");
  EXPECT_EQ(Log("Kind.__add = function(a, b) return 'added' end\n"
                "function Kind.Name() return 'a thing' end\n"
                "Kind.__index = Kind\n"
                "assert(thing + 1 == 'added' and thing.Name() == 'a thing' and Kind.Name() == 'a thing')\n"
                "assert(getmetatable(thing) == Kind and getmetatable(Kind) == false)\n"
                "assert(not pcall(setmetatable, Kind, nil))"),
            "");
  EXPECT_THAT(Log("--\nKind.__gc = function() collected = true end"),
              HasSubstr("]:2: a script may not give a finaliser (__gc)"));
  EXPECT_EQ(Log("rawset(Kind, '__gc', function() collected = true end)\n"
                "thing = nil collectgarbage() collectgarbage()"),
            "");
  EXPECT_EQ(Global("collected"), "nil");
}

}  // namespace
