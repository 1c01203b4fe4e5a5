/*
 * Binds C++ functions as Lua globals and checks how arguments are read from the Lua stack, how
 * results are pushed, and what becomes of member functions, tables, long texts and errors. A bound
 * function reports to its test through namespace globals such as gTaken, gSum and gKept, which the
 * test reads once the Lua call is over. Those globals outlive the fixture's Lua state, so a test
 * that keeps a table handle resets it before it ends.
 */
#include "script/luabind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/runcharge.h"
#include "script/boundglobals.h"
#include "script/luatable.h"
#include "script/script.h"

// Counts the argument values alive.
struct TCounted {
  static int sAlive;
  TCounted() { ++sAlive; }
  // Copies count too, since their destructors also subtract; without this a copied argument would
  // drive the count below zero.
  TCounted(const TCounted&) { ++sAlive; }
  ~TCounted() { --sAlive; }
};
int TCounted::sAlive = 0;

// Lets a bound function take a TCounted. The Lua value is ignored, so a script may pass nil in its
// place.
template <>
struct hmLua::TValue<TCounted> {
  static TCounted Get(lua_State*, int) { return TCounted(); }
};

namespace {

// One variable for each type, holding the last value taken. A refused call leaves the earlier
// value standing, which the NUL test relies on.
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
    // A failed ASSERT returns from Run alone, so the calling test carries on after it.
    ASSERT_EQ(luaL_loadstring(L, code), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  }
  // Runs Lua text that must fail; its error.
  std::string Error(const char* code) {
    EXPECT_EQ(luaL_loadstring(L, code), 0);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    // Copied before the pop, because Lua vouches for the pointer only while the value is on the
    // stack.
    std::string error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return error;
  }

  // Pastes luaValue into the call as source text: "1.5" runs Take(1.5), and an empty text runs
  // Take() with no argument at all. Registering each time points the one global at Take for the T
  // asked for.
  template <class T>
  T TakeFrom(const char* luaValue) {
    hmLua::RegisterGlobal(L, "Take", &Take<T>);
    Run((str("Take(") + luaValue + ")").c_str());
    return gTaken<T>;
  }

  // Must stay above L, whose initialiser asks it for the state.
  TScript script;
  lua_State* L = script.GetState();
};

TEST_F(LuaBindTest, StringArgumentsTakeTextOfStringsAndNumbersOnly) {
  // Booleans and tables give an empty text, as a missing argument does. The last row is three
  // bytes in Lua, and the comparison ends at its NUL.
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
  // Converting a double outside int's range, or a NaN, is undefined in C++, so the last rows pin
  // the outcome: 1e20 stops at the largest int and 0/0 gives 0.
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
  // Values are taken modulo 2^32: -1 becomes 4294967295 and 4294967296 becomes 0. The double
  // nearest 1e30 is a multiple of 2^47, so it leaves 0 as well.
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
  // 1e300 is a fine double but far above the largest float, about 3.4e38, so it becomes an
  // infinity that keeps its sign.
  EXPECT_EQ(TakeFrom<float>("1e300"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(TakeFrom<float>("-1e300"), -std::numeric_limits<float>::infinity());
}

TEST_F(LuaBindTest, BoolArgumentsFollowLuaTruth) {
  // Unlike in C, 0 and the empty string are true; a missing argument counts as nil.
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
  // In r1, 3.5 is cut to 3 and the number 1 is a true flag, printed as 1. In r2 each missing
  // argument takes its type's empty value, which gives ":0:0:0".
  Run("r1 = Describe('x', 3.5, 1, 0.5); r2 = Describe()");
  lua_getglobal(L, "r1");
  lua_getglobal(L, "r2");
  EXPECT_STREQ(lua_tostring(L, -2), "x:3:1:0.5");
  EXPECT_STREQ(lua_tostring(L, -1), ":0:0:0");
  lua_pop(L, 2);
}

int Doubled(int n) {
  return 2 * n;
}
bool IsEmpty(const str& s) {
  return s.empty();
}
float Half(float f) {
  return f / 2;
}
// Above the largest int, 2147483647, so a result that passed through int on its way to Lua would
// come out wrong.
unsigned Big() {
  return 4000000000u;
}

TEST_F(LuaBindTest, ResultsHaveTheirLuaTypes) {
  hmLua::RegisterGlobal(L, "Doubled", &Doubled);
  hmLua::RegisterGlobal(L, "IsEmpty", &IsEmpty);
  hmLua::RegisterGlobal(L, "Half", &Half);
  hmLua::RegisterGlobal(L, "Big", &Big);
  // Take returns void, and select('#') tells no result at all from a single nil.
  hmLua::RegisterGlobal(L, "Nothing", &Take<int>);
  Run("assert(Doubled(21) == 42)"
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
    // Read before the first push, while the stack holds just the script's arguments; the object is
    // not among them, so SplitA('x', 'y', 'z') gives 3.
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
  // Bound through a pointer to const, on which only a const member function can be called.
  hmLua::RegisterGlobal(L, "TotalA", static_cast<const Counter*>(&a), &Counter::Total);
  hmLua::RegisterGlobal(L, "SplitA", &a, &Counter::Split);
  Run("AddA(2); AddA(3); AddB(10)"
      "assert(TotalA() == 5)"
      "local n, total = SplitA('x', 'y', 'z')"
      "assert(n == 3 and total == 5)");
  EXPECT_EQ(a.Total(), 5);
  EXPECT_EQ(b.Total(), 10);
}

// An object that goes before the script: what a script kept of its functions must not reach it.
TEST_F(LuaBindTest, BoundGlobalsOfAnObjectThatWentDoNothingWhereverTheyWereKept) {
  auto counter = std::make_unique<Counter>();
  auto globals = std::make_unique<TBoundGlobals>(L);
  globals->Bind("Add", counter.get(), &Counter::Add);
  globals->Bind("Total", static_cast<const Counter*>(counter.get()), &Counter::Total);
  // The kept names are second references to the same functions, so Add(1) and keptAdd(2) reach one
  // counter and make 3.
  Run("keptAdd, keptTotal = Add, Total; Add(1); keptAdd(2); assert(keptTotal() == 3)");
  EXPECT_EQ(counter->Total(), 3);
  // Another object takes one of the names over.
  Counter newer;
  TBoundGlobals newerGlobals(L);
  newerGlobals.Bind("Total", static_cast<const Counter*>(&newer), &Counter::Total);
  // The bindings go before the counter, so at no time does a live binding point at a destroyed
  // object. Total already belongs to newer by now, and must survive this.
  globals.reset();
  counter.reset();
  // The old functions can still be called but do nothing: keptTotal gives no result rather than 0,
  // while Total answers 0 from newer.
  Run("Add(5); keptAdd(5); assert(select('#', keptTotal()) == 0 and Total() == 0)");
  // Revoking leaves alone what is not a binding.
  Run("plain = function() end");
  lua_getglobal(L, "plain");
  // lua_gettop happens to have the signature of a Lua C function, so it serves as one that the
  // binding did not make.
  lua_pushcfunction(L, &lua_gettop);
  hmLua::Revoke(L, -2);
  hmLua::Revoke(L, -1);
  lua_pop(L, 2);
}

int YieldTwice(lua_State* L) {
  lua_pushnumber(L, 2 * lua_tonumber(L, 1));
  // The top value goes to whoever resumed the coroutine, and the arguments of the next resume
  // become this call's results. Lua 5.1 wants lua_yield as the return expression.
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
// Owns its handle past the call that made it. Reset it while the test's Lua state still exists,
// since the handle refers to that state.
std::unique_ptr<TLuaTable> gKept;

void SumAndKeep(TLuaTable* table) {
  gSum = table->GetNumber(1, 0) + table->GetNumber(2, 0);
  gKept.reset(table->NewHandle());
}

// Whether the handle at this address holds a value in the registry.
bool Holds(lua_State* L, const void* handle) {
  lua_pushlightuserdata(L, const_cast<void*>(handle));
  lua_rawget(L, LUA_REGISTRYINDEX);
  const bool held = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return held;
}

TEST_F(LuaBindTest, TableArgumentIsAViewForTheCallAndAKeptHandleOutlivesIt) {
  hmLua::RegisterGlobal(L, "SumAndKeep", &SumAndKeep);
  Run("local t = {3, 4}; SumAndKeep(t); t[2] = 5");
  EXPECT_EQ(gSum, 7);
  ASSERT_TRUE(Holds(L, gKept.get()));
  EXPECT_EQ(gKept->GetNumber(2, 0), 5);  // the same table, not a copy
  // The local t ended with its chunk, so only the handle's registry entry keeps the table from
  // being collected here.
  script.DoLuaString("collectgarbage()");
  EXPECT_EQ(gKept->GetNumber(1, 0), 3);
  gKept.reset();
}

bool gViewLeftRegistryAlone;

void ReadView(TLuaTable* table) {
  gViewLeftRegistryAlone = table->IsView() && !Holds(table->GetState(), table);
  // For {5, {10}} this is 5 + 2, and the inner table adds 10, making 17. With no table the default
  // -1 and a size of 0 leave -1.
  gSum = table->GetNumber(1, -1) + table->GetSize();
  std::unique_ptr<TLuaTable> inner(table->GetTable(2));
  if (inner) gSum += inner->GetNumber(1, 0);
}

TEST_F(LuaBindTest, TableViewsReadNilsMissingArgumentsAndNestedTables) {
  hmLua::RegisterGlobal(L, "ReadView", &ReadView);
  const struct {
    const char* call;
    double expected;
  } cases[] = {{"ReadView({5, {10}})", 5 + 2 + 10},
               {"ReadView(nil)", -1},
               {"ReadView()", -1},
               {"ReadView('text')", -1},
               {"local a, b = 1, {8}; ReadView(b)", 8 + 1}};
  for (const auto& c : cases) {
    // Several rows in a row expect -1, so a sum left from the row before could pass for this
    // one's.
    gSum = 0;
    Run(c.call);
    EXPECT_EQ(gSum, c.expected) << c.call;
    EXPECT_TRUE(gViewLeftRegistryAlone) << c.call;
  }
}

TScript* gScript;

void RunNested(TLuaTable* table) {
  // Runs another chunk, with values of its own, while the view is in use; a view that lost its
  // table would then read the default -1.
  gScript->DoLuaString("local filler = {1, 2, 3, 4, 5, 6, 7, 8}; nested = true");
  gSum = table->GetNumber(1, -1);
}

TEST_F(LuaBindTest, TableViewStaysValidThroughNestedRunsAndOnCoroutines) {
  gScript = &script;
  hmLua::RegisterGlobal(L, "RunNested", &RunNested);
  Run("RunNested({5})");
  EXPECT_EQ(gSum, 5);
  hmLua::RegisterGlobal(L, "SumAndKeep", &SumAndKeep);
  // The first resume hands over {20, 1} and stops at the yield; the second calls SumAndKeep from
  // the coroutine's stack instead of the main one, and 20 + 1 gives 21.
  Run("local co = coroutine.create(function(t) coroutine.yield(); SumAndKeep(t) end)"
      "coroutine.resume(co, {20, 1}); coroutine.resume(co)");
  EXPECT_EQ(gSum, 21);
  gKept.reset();
}

str gKeptText;
bool gArgumentBorrowed;

void KeepText(const str& text) {
  gArgumentBorrowed = text.borrowed();
  gKeptText = text;
}

TEST_F(LuaBindTest, StringArgumentIsBorrowedAndWhatIsKeptIsACopy) {
  hmLua::RegisterGlobal(L, "KeepText", &KeepText);
  // Both texts are joined at run time, so no constant in the chunk keeps them alive, and the
  // collection may take them before the kept copy is compared.
  Run("KeepText('kept' .. 1); KeepText(2.5 .. 'x'); collectgarbage()");
  EXPECT_TRUE(gArgumentBorrowed);
  EXPECT_FALSE(gKeptText.borrowed());
  EXPECT_STREQ(gKeptText.c_str(), "2.5x");
  gKeptText = str();
}

// What no screen of ours comes near: an engine function never works long on what a script hands it.
TEST_F(LuaBindTest, TextLongerThanTheEngineTakesIsRefusedAsAnArgumentAndCutWhenRead) {
  hmLua::RegisterGlobal(L, "Take", &Take<str>);
  const std::string longest(hmLua::kMaxText, 'x');
  lua_pushlstring(L, longest.data(), longest.size());
  lua_setglobal(L, "longest");
  Run("Take(longest)");
  EXPECT_EQ(gTaken<str>.length(), hmLua::kMaxText);
  EXPECT_EQ(Error("Take(longest .. 'y')"),
            "[string \"Take(longest .. 'y')\"]:1: bad argument #1 to 'Take' (text of 65537 bytes; at most "
            "65536 are taken)");
  gTaken<str> = str();

  // Read by the engine (a description's label), the text is cut where a character starts.
  const std::string accented = std::string(hmLua::kMaxText - 1, 'x') + "\xC3\xA9 and more";
  lua_pushlstring(L, accented.data(), accented.size());
  testing::internal::CaptureStderr();
  const str read = hmLua::Get<str>(L, -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cut to 65535"), std::string::npos);
  lua_pop(L, 1);
  EXPECT_EQ(read.length(), hmLua::kMaxText - 1);
}

void TakeSecond(int, const str& text) {
  gTaken<str> = text;
}

// A function that keeps or runs its text takes it whole or not at all: the engine's text ends at a NUL.
TEST_F(LuaBindTest, AFunctionThatKeepsItsTextRefusesOneWithANul) {
  hmLua::RegisterGlobal(L, "Keep", &TakeSecond);
  hmLua::RefuseTextsWithNul(L, "Keep");
  // The length is given because the text holds a NUL: a, b, NUL, c, d. Counted from one, the NUL
  // is byte 3, as the message says.
  lua_pushlstring(L, "ab\0cd", 5);
  lua_setglobal(L, "withNul");
  Run("Keep(1, 'whole') Keep('1', 2)");
  EXPECT_STREQ(gTaken<str>.c_str(), "2");
  EXPECT_EQ(
      Error("Keep(1, withNul)"),
      "[string \"Keep(1, withNul)\"]:1: bad argument #2 to 'Keep' (text with a NUL at byte 3, which would "
      "cut it there)");
  // Still the text of the earlier call: the refusal came before the function ran.
  EXPECT_STREQ(gTaken<str>.c_str(), "2");
  gTaken<str> = str();
}

str Echoed(const str& text) {
  return text + text;
}

// Lua and the engine copy a text whichever way it goes: what a call takes and what it gives back.
TEST_F(LuaBindTest, TextTakenAndGivenBackIsChargedByItsLength) {
  hmLua::RegisterGlobal(L, "Echoed", &Echoed);
  const int64_t before = TRunCharge::Charged();
  Run("Echoed('abc')");
  // Three bytes go in and six come back, so nine are charged on top of the call. Charges add up
  // over the process, hence the difference.
  EXPECT_EQ(TRunCharge::Charged() - before, TRunCharge::kCall + (3 + 6) * TRunCharge::kTextByte);
}

// FailInside takes typed arguments and no state, so the test leaves it the one to raise its error
// in.
lua_State* gState;

void FailInside(TCounted, const str& text, TLuaTable* table) {
  gKept.reset(table->NewHandle());
  luaL_error(gState, "failed with %s", text.c_str());
}

TEST_F(LuaBindTest, ErrorRaisedInsideACallRunsTheArgumentsDestructors) {
  gState = L;
  hmLua::RegisterGlobal(L, "FailInside", &FailInside);
  EXPECT_EQ(Error("FailInside(nil, 'text', {1})"),
            "[string \"FailInside(nil, 'text', {1})\"]:1: failed with text");
  // luaL_error does not return, so a count of zero shows that leaving through it still destroyed
  // the argument and its copies.
  EXPECT_EQ(TCounted::sAlive, 0);
  EXPECT_EQ(gKept->GetNumber(1, 0), 1);
  gKept.reset();
}

}  // namespace
