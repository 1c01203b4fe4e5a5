#include "script/luaguard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "script/luachunk.h"
#include "script/luavalue.h"
#include "script/script.h"
#include "support/logged.h"
#include "support/luaglobal.h"

namespace {

using testing::HasSubstr;

class LuaGuardTest : public ::testing::Test {
 protected:
  LuaGuardTest() : L(mScript.GetState()) {}

  // Gives what the run wrote to stderr, so a script's error is returned as text and does not end
  // the test.
  std::string Log(const char* code) {
    testing::internal::CaptureStderr();
    mScript.DoLuaString(code);
    return testing::internal::GetCapturedStderr();
  }
  std::string Global(const char* name) { return LuaGlobalText(L, name); }

  // Comes before L because members are initialised in this order, and the constructor asks it for
  // the state.
  TScript mScript;
  lua_State* L;
};

// The guards keep Lua 5.1's argument checks and their messages.
TEST_F(LuaGuardTest, TheGuardedFunctionsCheckTheirArgumentsAsLua51) {
  // In the last two rows coroutines meet themselves: first w resumes itself while it runs, then v
  // resumes w while w waits for v, which Lua calls normal rather than suspended.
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
    // Lua puts the position in front, as in [string "pcall()"]:1:, so the prefix also demands that
    // the error name the script's line.
    EXPECT_THAT(Log(row.code), HasSubstr(std::string("]:1: ") + row.message));
  }
  // The xpcall without a handler must be refused before its function is called.
  EXPECT_EQ(Global("ran"), "nil");
}

TEST_F(LuaGuardTest, TheGuardedFunctionsWorkAsLua51) {
  // Each step leaves its results in one-letter globals. The coroutine co gets 5 and yields 10,
  // then gets 10 and returns 11, and is dead at the third resume. The generator gives 10 + 1 and
  // 20 + 2, hence "11,22", and its third call ends the loop with no results.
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
  // The function reads q from the environment it was given; no global q exists.
  EXPECT_EQ(Global("r"), "own");
}

// A thread's environment, and the engine's own functions', stay as they are.
TEST_F(LuaGuardTest, SetfenvRefusesThreadsAndTheEngineCode) {
  // Loaded through LoadText rather than run as a script, and setfenv must treat the function it
  // defines as the engine's. The size leaves out the closing NUL of the array.
  const char kEngine[] = "function EngineCall(f) f() return 1 end";
  ASSERT_EQ(hmLua::LoadText(L, kEngine, sizeof kEngine - 1, "=engine"), 0);
  lua_call(L, 0, 0);
  EXPECT_THAT(Log("setfenv(0, {})"),
              HasSubstr("]:1: setfenv: a script may not change the environment of a thread"));
  EXPECT_THAT(Log("setfenv(EngineCall, {})"),
              HasSubstr("]:1: setfenv: a script may not change the environment of the engine's own code"));
  // Level 1 is the script's function and level 2 its caller, EngineCall, so the engine's code is
  // also out of reach by stack level.
  EXPECT_THAT(Log("EngineCall(function()\n setfenv(2, {}) end)"),
              HasSubstr("]:2: setfenv: a script may not change the environment of the engine's own code"));
  // Calling engine code stays allowed, and the thread still has its first environment after the
  // refused setfenv(0, {}).
  EXPECT_EQ(Log("assert(EngineCall(function() end) == 1 and getfenv(0) == _G)"), "");
}

// A kind of userdata whose entries scripts write: the userdata "thing", its metatable written through
// "Kind", and a box "box", in the state; and registry references to what the guarded fields are compared
// with, the kind's metatable and the strings' and the faces getmetatable answers for them.
struct GuardedTables {
  // Numbers from luaL_ref, which mean something only in the state that made them.
  int kind, kindFace, strings, stringFace;
};

GuardedTables MakeKind(lua_State* L) {
  GuardedTables guarded{};
  // Leaves the metatable with its face on top. The face goes to Kind and into the registry, then
  // the metatable is set on the userdata and is itself taken by luaL_ref, which leaves the stack
  // empty.
  hmLua::NewScriptMetatable(L);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "Kind");
  guarded.kindFace = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_newuserdata(L, 1);
  lua_pushvalue(L, -2);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "thing");
  guarded.kind = luaL_ref(L, LUA_REGISTRYINDEX);
  hmLua::NewBoxMetatable(L, "guardTestBox");
  lua_pop(L, 1);
  // Static, because the box holds its address after this function has returned.
  static int boxed = 0;
  hmLua::PushBox(L, &boxed, "guardTestBox");
  lua_setglobal(L, "box");
  // All strings share one metatable in Lua, so any string leads to it. The C call gives the real
  // metatable and not its face; luaL_ref then pops the face first and the metatable second.
  lua_pushliteral(L, "");
  lua_getmetatable(L, -1);
  lua_getfield(L, -1, "__metatable");
  guarded.stringFace = luaL_ref(L, LUA_REGISTRYINDEX);
  guarded.strings = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
  return guarded;
}

// "" while each metatable answers its face and has no finaliser; otherwise what changed.
std::string Broken(lua_State* L, const GuardedTables& guarded) {
  const struct {
    int metatable, face;
    const char* name;
  } metatables[] = {{guarded.kind, guarded.kindFace, "the kind's"},
                    {guarded.strings, guarded.stringFace, "the strings'"}};
  std::string broken;
  for (const auto& metatable : metatables) {
    // Fields are read raw from here on, so that an __index written by a script cannot answer in
    // their place.
    lua_rawgeti(L, LUA_REGISTRYINDEX, metatable.metatable);
    lua_pushliteral(L, "__gc");
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) broken += std::string(metatable.name) + " metatable has a finaliser; ";
    lua_pop(L, 1);
    lua_pushliteral(L, "__metatable");
    lua_rawget(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, metatable.face);
    if (!lua_rawequal(L, -1, -2)) broken += std::string(metatable.name) + " metatable answers another face; ";
    // Drops the face, the __metatable field and the metatable, so each round starts from the same
    // stack.
    lua_pop(L, 3);
  }
  return broken;
}

// Scripts write a kind of userdata's operators and methods, and read them back, through the table that
// getmetatable answers for it; a finaliser they cannot give, nor reach the metatable to give one.
TEST_F(LuaGuardTest, AScriptMetatableTakesEveryEntryButAFinaliser) {
  const GuardedTables guarded = MakeKind(L);
  // Entries written to Kind must work on thing, whose metatable is another table, and be readable
  // again through Kind. Kind has a metatable of its own that is protected: getmetatable answers
  // false and setmetatable fails.
  EXPECT_EQ(Log("Kind.__add = function(a, b) return 'added' end\n"
                "function Kind.Name() return 'a thing' end\n"
                "Kind.__index = Kind\n"
                "assert(thing + 1 == 'added' and thing.Name() == 'a thing' and Kind.Name() == 'a thing')\n"
                "assert(getmetatable(thing) == Kind and getmetatable(Kind) == false)\n"
                "assert(not pcall(setmetatable, Kind, nil))\n"
                "getmetatable('').__index = function(s, key) return 'read ' .. key end\n"
                "assert(('x').up == 'read up')"),
            "");
  EXPECT_THAT(Log("--\nKind.__gc = function() collected = true end"),
              HasSubstr("]:2: a script may not give a finaliser (__gc)"));
  // rawset gets past the face's own checks without an error, but writes to the face alone.
  // Dropping the only reference to thing and collecting would run the finaliser if it had reached
  // the metatable.
  EXPECT_EQ(Log("rawset(Kind, '__gc', function() collected = true end)\n"
                "thing = nil collectgarbage() collectgarbage()"),
            "");
  EXPECT_EQ(Global("collected"), "nil");
  EXPECT_EQ(Broken(L, guarded), "");
}

// Every way a script has toward a guarded field of a metatable of ours, tried on a state of its own: each
// is refused, or lands on the face and not on the metatable.
TEST_F(LuaGuardTest, NoWayReachesAGuardedField) {
  const char* const kUnmask = "a script may not change what getmetatable answers (__metatable)";
  const char* const kFinaliser = "a script may not give a finaliser (__gc)";
  // Some rows fail because there is nothing to write to: getmetatable answers false for Kind and a
  // string for box, while newproxy and debug do not exist for scripts.
  const struct {
    const char* code;
    const char* refusal;  // null: no error
  } ways[] = {
      {"Kind.__metatable = nil", kUnmask},
      {"Kind.__metatable = {}", kUnmask},
      {"Kind.__gc = function() end", kFinaliser},
      {"getmetatable(thing).__gc = function() end", kFinaliser},
      {"rawset(Kind, '__metatable', nil) getmetatable(thing).__gc = function() end", kFinaliser},
      {"rawset(Kind, '__gc', function() end) rawset(Kind, '__metatable', {})", nullptr},
      {"setmetatable(Kind, nil)", "cannot change a protected metatable"},
      {"getmetatable(Kind).__gc = function() end", "attempt to index a boolean value"},
      {"setmetatable(thing, {})", "bad argument #1 to 'setmetatable' (table expected, got userdata)"},
      {"getmetatable('').__metatable = nil", kUnmask},
      {"getmetatable('').__gc = function() end", kFinaliser},
      {"setmetatable(getmetatable(''), {})", "cannot change a protected metatable"},
      {"rawset(getmetatable(''), '__metatable', nil) rawset(getmetatable(''), '__gc', print)", nullptr},
      {"getmetatable(box).__gc = function() end", "attempt to index a string value"},
      {"newproxy(true)", "attempt to call global 'newproxy' (a nil value)"},
      {"debug.setmetatable(thing, {})", "attempt to index global 'debug' (a nil value)"},
      {"assert(loadstring(string.dump(function() end)))", "binary chunks are not accepted"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.code);
    // A new state for each row, so that what one row managed to write cannot help or hide the
    // next.
    TScript script;
    lua_State* state = script.GetState();
    const GuardedTables guarded = MakeKind(state);
    const std::string log = Logged([&] { script.DoLuaString(way.code); });
    if (way.refusal) {
      EXPECT_THAT(log, HasSubstr(std::string("]:1: ") + way.refusal));
    } else {
      EXPECT_EQ(log, "");
    }
    // Checked after refusals too, since an error message alone does not show that the metatable
    // was left as it was.
    EXPECT_EQ(Broken(state, guarded), "");
  }
}

}  // namespace
