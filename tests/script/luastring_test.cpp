/*
 * Runs the same chunks with the string functions that scripts get and with Lua 5.1's own, and
 * expects the same values, types and error messages. Outcome turns a chunk's results into one text
 * so that two states can be compared. The last tests cover where the two part: patterns that
 * recurse too deep are refused, and endless backtracking is stopped by the run budget.
 */
#include "script/luastring.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "script/runbudget.h"
#include "script/script.h"

namespace {

using testing::HasSubstr;

// What a chunk returns, one value after another with its type, or the error it raised.
std::string Outcome(lua_State* L, const std::string& chunk) {
  const int top = lua_gettop(L);
  // The fixed chunk name puts the same position into both states' messages, so that errors can be
  // compared whole. If loading fails the call is skipped, and either way the error is on top.
  if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
    std::string error = std::string("error: ") + lua_tostring(L, -1);
    lua_settop(L, top);
    return error;
  }
  std::string outcome;
  for (int i = top + 1; i <= lua_gettop(L); ++i) {
    // The type is taken before lua_tolstring, which turns a number on the stack into a string and
    // would make the type read "string".
    outcome += std::string(luaL_typename(L, i)) + " ";
    size_t length = 0;
    const char* text = lua_tolstring(L, i, &length);  // null unless a string or number
    // Built with the length, because results may hold NUL bytes. A value with no text shows its
    // type only, so nil gives "nil ;".
    outcome += (text ? std::string(text, length) : "") + ";";
  }
  lua_settop(L, top);
  return outcome;
}

// Our string functions, and Lua 5.1's own in a state of its own to compare with.
class BoundedStringTest : public ::testing::Test {
 protected:
  // A plain state with the standard libraries. It belongs to the fixture, so the destructor closes
  // it.
  BoundedStringTest() : mReference(luaL_newstate()) { luaL_openlibs(mReference); }
  ~BoundedStringTest() override { lua_close(mReference); }

  TScript mScript;
  lua_State* mReference;
};

TEST_F(BoundedStringTest, BehaveAsLuas) {
  // In a return list every call but the last is cut to its first result. The row with '.' and '%.'
  // therefore gives 2, 2, 2: one number from the first find and two from the second. Put a call
  // last when all its results matter.
  const char* cases[] = {
      // find
      "return ('hello world'):find('o w')",
      "return string.find('hello', 'l+')",
      "return string.find('hello', '^h'), string.find('hello', '^e')",
      "return string.find('a.b', '.', 1, true), string.find('a.b', '%.')",
      "return string.find('abc', 'b', -1), string.find('abc', 'c', -1), string.find('abc', '', 10)",
      "return string.find('abc', '()b()'), string.find('aaa', 'a-', 2), string.find('abc', 'x')",
      "return string.find('a\\0b', '\\0'), string.find('a+b', '+', 1, true), string.find('', '')",
      // match
      "return string.match('key = value', '(%w+)%s*=%s*(%w+)')",
      "return string.match('  padded  ', '^%s*(.-)%s*$')",
      "return string.match('f(a(b)c) g', '%b()'), string.match('THE (quick) fox', '%((%a+)%)')",
      "return string.match('THE (quick) fox', '%f[%a]%a+', 5), string.match('hello', '(h)(e)(l)(l)(o)')",
      "return string.match('abab', '(ab)%1'), string.match('x=1, y=2', '()y'), string.match('[]]', '[]]')",
      "return string.match('a-z', '[a%-z]+'), string.match('abc1', '[^%a]'), string.match('hello', '.-l')",
      "return string.match('hello$', 'o%$'), string.match('x$y', '$y'), string.match('a\\0b', '%z')",
      "return string.match('AbC', '%u%l%u'), string.match('x1_', '[%w_]+'), string.match('a', '(a)(b?)')",
      "return string.match('aaa', 'a*'), string.match('aaa', 'a+?'), string.match('', '.*')",
      // gmatch, and gfind, its old name
      "local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end"
      " return table.concat(t, ',')",
      "local t = {} for w in string.gmatch('abc', 'x*') do t[#t + 1] = '[' .. w .. ']' end"
      " return table.concat(t)",
      "local t = {} for a, b in string.gfind('one two', '()(%a+)') do t[#t + 1] = a .. b end"
      " return table.concat(t, ',')",
      // gsub
      "return string.gsub('hello world', 'o', '0'), string.gsub('hello', '', '-')",
      "return string.gsub('hello world', '(%w+)', '<%1>'), string.gsub('abc', '%w', '%0%0')",
      "return string.gsub('abc', '%w', '%%'), string.gsub('abc', 'b', '%x')",
      "return string.gsub('$name is $age', '%$(%w+)', { name = 'Ana', age = 3 })",
      "return string.gsub('abc', 'b', function(c) return nil end), string.gsub('abc', '(b)', string.upper)",
      "return string.gsub('abc', '^a', 'x'), string.gsub('aaa', 'a', 'b', 2), string.gsub('abc', '$', '!')",
      "return string.gsub('abc', 'b', 5), string.gsub('a b', '%s', '%0%0%0')",
      // errors
      "return string.find('a', '%')",
      "return string.find('a', '[a')",
      "return string.match('a', '(a')",
      "return string.match('a', 'a)')",
      "return string.match('a', '%1')",
      "return string.find('a', '%b')",
      "return string.find('a', '%fx')",
      "return string.gsub('abc', '%w', false)",
      "return string.gsub('abc', 'b', { b = true })",
      "return string.gsub('abc', '(b)', '%2')",
      "return string.find()",
      // rep
      "return string.rep('ab', 3), string.rep('', 5), string.rep('x', 0), string.rep('x', -1)",
  };
  for (const char* chunk : cases) {
    EXPECT_EQ(Outcome(mScript.GetState(), chunk), Outcome(mReference, chunk)) << chunk;
  }
}

// A pattern item with a quantifier is a level of recursion in Lua 5.1's matcher: this one ended the
// process by overrunning the C stack.
TEST_F(BoundedStringTest, DeepPatternsAreRefused) {
  // gmatch only builds an iterator, so its entry calls the result once to make the matching start.
  for (const char* call : {"find(s, p)", "match(s, p)", "gmatch(s, p)()", "gsub(s, p, '')"}) {
    const std::string chunk =
        std::string("local s, p = string.rep('a', 200000), string.rep('a?', 200000) return string.") + call;
    EXPECT_THAT(Outcome(mScript.GetState(), chunk), HasSubstr("pattern too complex")) << call;
  }
  // With 150 items each 'a?' takes one letter and the match spans 1 to 150, so the limit must
  // leave patterns of this depth working.
  EXPECT_EQ(Outcome(mScript.GetState(), "return string.find(string.rep('a', 150), string.rep('a?', 150))"),
            "number 1;number 150;");
}

TEST_F(BoundedStringTest, PatternsThatBacktrackForEverRunOutOfBudget) {
  TRunBudget::SetLimit(200);
  testing::internal::CaptureStderr();
  // The text has no 'b', so the match can fail only after every way of sharing up to 40 letters
  // among 40 stars, about 10^23 of them from the first position alone.
  mScript.DoLuaString(
      "after = 0\n"
      "local found = string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')\n"
      "after = 1");
  // The limit is static and not tied to this script, so it is set to 0 before anything else runs.
  TRunBudget::SetLimit(0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("]:2: stopped after running for "));
  // The third line of the script never ran: the stop ends the whole chunk and not just the find.
  // The state can still be used afterwards.
  EXPECT_EQ(Outcome(mScript.GetState(), "return after"), "number 0;");
}

}  // namespace
