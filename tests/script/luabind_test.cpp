#include "script/luabind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "script/luatable.h"
#include "script/script.h"

namespace {

template <class T>
T gTaken;

template <class T>
void Take(T value) {
  gTaken<T> = value;
}

class LuaBindTest : public ::testing::Test {
 protected:
  // Runs Lua text, failing the test on any error.
  void Run(const char* code) {
    ASSERT_EQ(luaL_loadstring(L, code), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  }

  template <class T>
  T TakeFrom(const char* luaValue) {
    hmLua::RegisterGlobal(L, "Take", &Take<T>);
    Run((str("Take(") + luaValue + ")").c_str());
    return gTaken<T>;
  }

  TScript script;
  lua_State* L = script.GetState();
};

TEST_F(LuaBindTest, StringArgumentsTakeTextOfStringsAndNumbersOnly) {
  const struct {
    const char* lua;
    const char* expected;
  } cases[] = {{"'abc'", "abc"}, {"42", "42"}, {"1.5", "1.5"}, {"nil", ""},
               {"true", ""},     {"{}", ""},   {"", ""},       {"'a\\0b'", "a"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(TakeFrom<str>(c.lua).c_str(), c.expected) << c.lua;
  }
}

TEST_F(LuaBindTest, IntegerArgumentsTruncateTowardZeroAndStayInRange) {
  const struct {
    const char* lua;
    int expected;
  } cases[] = {{"2.9", 2},
               {"-2.9", -2},
               {"'7'", 7},
               {"nil", 0},
               {"'x'", 0},
               {"{}", 0},
               {"1e20", std::numeric_limits<int>::max()},
               {"-1e20", std::numeric_limits<int>::min()},
               {"0/0", 0}};
  for (const auto& c : cases) EXPECT_EQ(TakeFrom<int>(c.lua), c.expected) << c.lua;
}

TEST_F(LuaBindTest, UnsignedArgumentsWrapNegativeValues) {
  const struct {
    const char* lua;
    unsigned expected;
  } cases[] = {{"3.7", 3u}, {"-1", 4294967295u}, {"4294967296", 0u}, {"1e30", 0u}, {"nil", 0u}};
  for (const auto& c : cases) EXPECT_EQ(TakeFrom<unsigned>(c.lua), c.expected) << c.lua;
}

TEST_F(LuaBindTest, FloatingArgumentsReadNumbersAndNumericStrings) {
  EXPECT_DOUBLE_EQ(TakeFrom<double>("0.25"), 0.25);
  EXPECT_DOUBLE_EQ(TakeFrom<double>("' 0.5 '"), 0.5);
  EXPECT_DOUBLE_EQ(TakeFrom<double>("{}"), 0.0);
  EXPECT_FLOAT_EQ(TakeFrom<float>("-0.75"), -0.75f);
  EXPECT_EQ(TakeFrom<float>("1e300"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(TakeFrom<float>("-1e300"), -std::numeric_limits<float>::infinity());
}

TEST_F(LuaBindTest, BoolArgumentsFollowLuaTruth) {
  const struct {
    const char* lua;
    bool expected;
  } cases[] = {{"nil", false}, {"false", false}, {"", false}, {"true", true},
               {"0", true},    {"''", true},     {"{}", true}};
  for (const auto& c : cases) EXPECT_EQ(TakeFrom<bool>(c.lua), c.expected) << c.lua;
}

str Describe(const str& name, int count, bool flag, double scale) {
  return str::getFormatted("%s:%d:%d:%g", name.c_str(), count, flag, scale);
}

TEST_F(LuaBindTest, ArgumentsAreTakenByPositionAndResultsPushed) {
  hmLua::RegisterGlobal(L, "Describe", &Describe);
  Run("r1 = Describe('x', 3.5, 1, 0.5); r2 = Describe()");
  lua_getglobal(L, "r1");
  lua_getglobal(L, "r2");
  EXPECT_STREQ(lua_tostring(L, -2), "x:3:1:0.5");
  EXPECT_STREQ(lua_tostring(L, -1), ":0:0:0");
  lua_pop(L, 2);
}

int Twice(int n) {
  return 2 * n;
}
bool IsEmpty(const str& s) {
  return s.empty();
}
float Half(float f) {
  return f / 2;
}
unsigned Big() {
  return 4000000000u;
}

TEST_F(LuaBindTest, ResultsHaveTheirLuaTypes) {
  hmLua::RegisterGlobal(L, "Twice", &Twice);
  hmLua::RegisterGlobal(L, "IsEmpty", &IsEmpty);
  hmLua::RegisterGlobal(L, "Half", &Half);
  hmLua::RegisterGlobal(L, "Big", &Big);
  hmLua::RegisterGlobal(L, "Nothing", &Take<int>);
  Run("assert(Twice(21) == 42)"
      "assert(IsEmpty('') == true and IsEmpty('a') == false)"
      "assert(Half(3) == 1.5)"
      "assert(Big() == 4000000000)"
      "assert(select('#', Nothing(1)) == 0)");
}

class Counter {
 public:
  void Add(int n) { mTotal += n; }
  int Total() const { return mTotal; }
  // Reads its own arguments and returns two results.
  int Split(lua_State* L) {
    lua_pushnumber(L, lua_gettop(L));
    lua_pushnumber(L, mTotal);
    return 2;
  }

 private:
  int mTotal = 0;
};

TEST_F(LuaBindTest, MemberFunctionsRunOnTheirObject) {
  Counter a, b;
  hmLua::RegisterGlobal(L, "AddA", &a, &Counter::Add);
  hmLua::RegisterGlobal(L, "AddB", &b, &Counter::Add);
  hmLua::RegisterGlobal(L, "TotalA", static_cast<const Counter*>(&a), &Counter::Total);
  hmLua::RegisterGlobal(L, "SplitA", &a, &Counter::Split);
  Run("AddA(2); AddA(3); AddB(10)"
      "assert(TotalA() == 5)"
      "local n, total = SplitA('x', 'y', 'z')"
      "assert(n == 3 and total == 5)");
  EXPECT_EQ(a.Total(), 5);
  EXPECT_EQ(b.Total(), 10);
}

int YieldTwice(lua_State* L) {
  lua_pushnumber(L, 2 * lua_tonumber(L, 1));
  return lua_yield(L, 1);
}

TEST_F(LuaBindTest, FunctionsTakingTheStateMayYield) {
  hmLua::RegisterGlobal(L, "YieldTwice", &YieldTwice);
  Run("co = coroutine.create(function(n) local back = YieldTwice(n); done = back end)"
      "local ok, doubled = coroutine.resume(co, 4)"
      "assert(ok and doubled == 8)"
      "coroutine.resume(co, 'back')"
      "assert(done == 'back')");
}

double gSum;
TLuaTable* gKept;

void SumAndKeep(TLuaTable* table) {
  gSum = table->GetNumber(1, 0) + table->GetNumber(2, 0);
  gKept = table;
}

// Whether the handle at this address still holds its value in the registry.
bool Holds(lua_State* L, const void* handle) {
  lua_pushlightuserdata(L, const_cast<void*>(handle));
  lua_rawget(L, LUA_REGISTRYINDEX);
  const bool held = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return held;
}

TEST_F(LuaBindTest, TableArgumentsLiveUntilTheScriptRunsAgain) {
  hmLua::RegisterGlobal(L, "SumAndKeep", &SumAndKeep);
  Run("SumAndKeep({3, 4})");
  EXPECT_EQ(gSum, 7);
  EXPECT_EQ(gKept->GetNumber(2, 0), 4);
  EXPECT_TRUE(Holds(L, gKept));
  script.DoLuaString("x = 1");
  EXPECT_FALSE(Holds(L, gKept));
}

TEST_F(LuaBindTest, NilTableArgumentReadsEveryElementAsMissing) {
  hmLua::RegisterGlobal(L, "SumAndKeep", &SumAndKeep);
  Run("SumAndKeep(nil)");
  EXPECT_EQ(gSum, 0);
  EXPECT_EQ(gKept->GetTable(1), nullptr);
  EXPECT_EQ(gKept->GetSize(), 0);
}

TScript* gScript;

void RunNested(TLuaTable* table) {
  gKept = table;
  gScript->DoLuaString("nested = true");
  gSum = Holds(gScript->GetState(), table) ? table->GetNumber(1, -1) : -1;
}

TEST_F(LuaBindTest, NestedRunsDuringABoundCallKeepItsTables) {
  gScript = &script;
  hmLua::RegisterGlobal(L, "RunNested", &RunNested);
  Run("RunNested({5})");
  EXPECT_EQ(gSum, 5);
  // Once no bound call uses it, the next run releases it.
  script.DoLuaString("x = 1");
  EXPECT_FALSE(Holds(L, gKept));
}

}  // namespace
