/*
 * Checks how a window style reads typed values out of a Lua table and where it looks when a key is
 * absent. Each test first calls Describe, which runs a setup script and builds the style over an
 * evaluated table, then asks the getters for keys. Two tests also check that the Lua stack ends up
 * empty.
 */
#include "window/windowstyle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/luatable.h"
#include "script/script.h"

namespace {

using testing::HasSubstr;

// A style over the Lua table that the text evaluates to, with the default style installed by the
// rest of the script.
class WindowStyleTest : public ::testing::Test {
 protected:
  // luaL_dostring leaves the evaluated table on the stack and TLuaTable takes it off; the checks
  // for an empty stack rely on that.
  void Describe(const char* setup, const char* table) {
    script.DoLuaString(setup);
    ASSERT_EQ(luaL_dostring(L, (std::string("return ") + table).c_str()), 0) << lua_tostring(L, -1);
    description = std::make_unique<TLuaTable>(L);
    style = std::make_unique<TWindowStyle>(description.get());
  }

  // The order matters: L is read from script, style is built on the pointer to description, and
  // destruction runs in reverse, so the Lua state outlives both.
  TScript script;
  lua_State* L = script.GetState();
  std::unique_ptr<TLuaTable> description;
  std::unique_ptr<TWindowStyle> style;
};

TEST_F(WindowStyleTest, KeysComeFromTheTableThenTheDefaultStyleChain) {
  Describe(
      "gCurrentDefaultStyle = { font = 'default', size = 10,"
      "  parent = { sound = 'click', parent = { image = 'far' } } }",
      "{ font = 'own', parent = { colour = 'ignored' } }");
  EXPECT_STREQ(style->GetString("font", "").c_str(), "own");
  EXPECT_EQ(style->GetInt("size", 0), 10);
  EXPECT_STREQ(style->GetString("sound", "").c_str(), "click");
  EXPECT_STREQ(style->GetString("image", "").c_str(), "far");
  // The window's own parent is not followed.
  EXPECT_STREQ(style->GetString("colour", "none").c_str(), "none");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(WindowStyleTest, WithoutADefaultStyleAMissingKeyGivesTheDefault) {
  Describe("gCurrentDefaultStyle = 'not a table'", "{}");
  EXPECT_EQ(style->GetNumber("x", 7.5), 7.5);
  EXPECT_EQ(style->GetFunction("command"), nullptr);
  EXPECT_EQ(style->GetTable("graphics"), nullptr);
}

// AppendStyle run twice with the same style makes it its own parent.
TEST_F(WindowStyleTest, ALoopingDefaultChainEnds) {
  // s is its own parent, so following the chain for a key that is nowhere would not end by itself;
  // the default -1 must still come back.
  Describe("local s = { a = 1 }; s.parent = s; gCurrentDefaultStyle = s", "{}");
  EXPECT_EQ(style->GetInt("missing", -1), -1);
  EXPECT_EQ(style->GetInt("a", 0), 1);
}

TEST_F(WindowStyleTest, GettersConvertTheirValues) {
  Describe("",
           "{ up = 2.9, down = -2.9, text = '12', word = 'abc', number = 3, rgb = { 1, 0.5, 0.25 },"
           "  flag = {}, fn = function() return 4 end, list = { 'a' } }");
  EXPECT_EQ(style->GetInt("up", 0), 2);
  EXPECT_EQ(style->GetInt("down", 0), -2);
  EXPECT_EQ(style->GetNumber("text", 0), 12);
  // A key that is present but does not convert gives zero or an empty string, not the passed
  // default: word gives 0 rather than 5, and flag, a table, gives no x.
  EXPECT_EQ(style->GetNumber("word", 5), 0);
  EXPECT_STREQ(style->GetString("number", "").c_str(), "3");
  EXPECT_STREQ(style->GetString("flag", "x").c_str(), "");
  const TColor rgb = style->GetColor("rgb", TColor(1, 1, 1, 1));
  EXPECT_EQ(rgb.red, 1);
  EXPECT_EQ(rgb.green, 0.5f);
  EXPECT_EQ(rgb.blue, 0.25f);
  // Three components leave alpha at 0, not at the 1 of the default colour.
  EXPECT_EQ(rgb.alpha, 0);
  std::unique_ptr<TLuaFunction> fn = style->GetFunction("fn");
  ASSERT_NE(fn, nullptr);
  fn->Push();
  lua_call(L, 0, 1);
  EXPECT_EQ(lua_tonumber(L, -1), 4);
  lua_pop(L, 1);
  EXPECT_STREQ(style->GetTable("list")->GetString(1, "").c_str(), "a");
}

TEST_F(WindowStyleTest, BooleansFromOtherTypesAreFalseWithADebugLine) {
  // Numbers other than zero are true, NaN included; the missing key is true because the default
  // passed below is true. 5 is Lua's type number for a table.
  Describe("", "{ yes = true, no = false, one = 1, zero = 0, nan = 0/0, text = 'true', table = {} }");
  const struct {
    const char* key;
    bool expected;
    const char* log;
  } cases[] = {{"yes", true, ""},
               {"no", false, ""},
               {"one", true, ""},
               {"zero", false, ""},
               {"nan", true, ""},
               {"missing", true, ""},
               {"text", false, "PopBool used on lua string true"},
               {"table", false, "(type: 5)"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(style->GetBool(c.key, true), c.expected) << c.key;
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(c.log)) << c.key;
  }
}

// The error raised by __index is caught within the lookup: its message goes to stderr and the
// default 3 comes back.
TEST_F(WindowStyleTest, AFailingIndexMetamethodReadsAsMissing) {
  Describe("", "setmetatable({}, { __index = function() error('hostile') end })");
  testing::internal::CaptureStderr();
  EXPECT_EQ(style->GetInt("x", 3), 3);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("hostile"));
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
