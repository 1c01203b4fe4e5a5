/*
 * Compares the table.sort that scripts get with std::sort, and its errors with those of Lua 5.1.
 * The helper Sort builds the table through the C API and reads it back, while Log runs script text
 * and returns what it wrote to stderr.
 */
#include "script/luasort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "script/script.h"

namespace {

using testing::HasSubstr;

class LuaSortTest : public ::testing::Test {
 protected:
  LuaSortTest() : L(mScript.GetState()) {}

  // Sorts the numbers with table.sort (by '<', or by the order function given in Lua) and reads them back.
  std::vector<double> Sort(const std::vector<double>& values, const char* order = nullptr) {
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "sort");
    lua_newtable(L);
    for (size_t i = 0; i < values.size(); ++i) {
      lua_pushnumber(L, values[i]);
      lua_rawseti(L, -2, int(i + 1));
    }
    // The stack goes from library, sort, t to t, library, sort, t. The call consumes the last two,
    // which leaves t at -2 for reading back.
    lua_pushvalue(L, -1);
    lua_insert(L, -4);  // kept below the call
    int arguments = 1;
    if (order) {
      // The order is an expression, so "return" makes it a chunk whose one result, the function,
      // lands above t as the second argument.
      luaL_loadstring(L, (std::string("return ") + order).c_str());
      lua_call(L, 0, 1);
      arguments = 2;
    }
    EXPECT_EQ(lua_pcall(L, arguments, 0, 0), 0) << lua_tostring(L, -1);
    std::vector<double> sorted;
    for (size_t i = 0; i < values.size(); ++i) {
      lua_rawgeti(L, -2, int(i + 1));
      sorted.push_back(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    lua_settop(L, 0);
    return sorted;
  }

  std::string Log(const char* code) {
    testing::internal::CaptureStderr();
    mScript.DoLuaString(code);
    return testing::internal::GetCapturedStderr();
  }

  TScript mScript;
  lua_State* L;
};

TEST_F(LuaSortTest, SortsAsLua51) {
  // A fixed seed gives the same inputs on every run, so a failure repeats.
  std::mt19937 random(7);
  std::vector<std::vector<double>> inputs = {{}, {1}, {2, 1}, {3, 1, 2}};
  for (size_t size : {7u, 8u, 9u, 100u, 5000u}) {
    std::vector<double> shuffled(size), few(size), rising(size);
    for (size_t i = 0; i < size; ++i) {
      shuffled[i] = double(random() % 100000);
      // Only 0, 1 and 2 occur, so most elements are equal. Equal numbers look alike, so it does
      // not matter that table.sort is unstable.
      few[i] = double(random() % 3);
      rising[i] = double(i);
    }
    std::vector<double> falling(rising.rbegin(), rising.rend());
    inputs.insert(inputs.end(), {shuffled, few, rising, falling});
  }
  for (const std::vector<double>& input : inputs) {
    SCOPED_TRACE(input.size());
    std::vector<double> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sort(input), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Sort(input, "function(a, b) return a > b end"), expected);
  }
}

TEST_F(LuaSortTest, ErrorsAreLua51s) {
  // An order that is true both ways has no sorted result, and must end in an error instead of
  // running off the array.
  EXPECT_THAT(
      Log("local t = {} for i = 1, 100 do t[i] = i % 7 end table.sort(t, function() return true end)"),
      HasSubstr("invalid order function for sorting"));
  EXPECT_THAT(Log("table.sort({ 1, 'x', 3 })"), HasSubstr("attempt to compare"));
  EXPECT_THAT(Log("table.sort({ 3, 2 }, 5)"), HasSubstr("bad argument #2 to 'sort' (function expected"));
  EXPECT_THAT(Log("table.sort(5)"), HasSubstr("bad argument #1 to 'sort' (table expected"));
  EXPECT_THAT(Log("table.sort({ 3, 2, 1 }, function(a, b) error('order') end)"), HasSubstr("order"));
  EXPECT_EQ(Log("local t = { 'pear', 'apple', 'fig' } table.sort(t) assert(table.concat(t, ' ') == 'apple "
                "fig pear')"),
            "");
}

}  // namespace
