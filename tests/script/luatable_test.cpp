/*
 * Checks handles on Lua values, and boxes that carry C++ pointers into Lua, against a live Lua
 * state. Most tests evaluate an expression through the fixture, which wraps the result in a
 * handle, then read elements through it; several compare the stack top before and after, since a
 * read has to leave the stack balanced. The lifetime tests look from outside the handle: one asks
 * a weak table after a full collection, the other looks up the registry entry kept under the
 * handle's address. The box test uses a state of its own.
 */
#include "script/luatable.h"

#include <gtest/gtest.h>

#include <memory>

#include "script/luavalue.h"
#include "script/script.h"

namespace {

class LuaTableTest : public ::testing::Test {
 protected:
  // A handle on the value of a Lua expression.
  std::unique_ptr<TLuaTable> Table(const char* expression) {
    const str code = str("return ") + expression;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function returns one.
    EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    return std::make_unique<TLuaTable>(L);
  }

  // Declared before L, whose initializer calls it: members are initialized in declaration order.
  TScript script;
  lua_State* L = script.GetState();
};

TEST_F(LuaTableTest, TypedReadsConvertOrFallBackToTheDefault) {
  auto table = Table("{ 3, 'abc', {}, true, '12', [1.5] = 'half' }");
  // Taken after the handle is made, so the last check measures the reads alone.
  const int top = lua_gettop(L);
  EXPECT_STREQ(table->GetString(1, "d").c_str(), "3");
  EXPECT_STREQ(table->GetString(2, "d").c_str(), "abc");
  // The default stands in only for a missing element. One that is present but has no text form,
  // like this table, reads as "", just as true reads as the number 0 below, not -1.
  EXPECT_STREQ(table->GetString(3, "d").c_str(), "");
  EXPECT_STREQ(table->GetString(9, "d").c_str(), "d");
  EXPECT_STREQ(table->GetString(1.5, "d").c_str(), "half");
  EXPECT_EQ(table->GetNumber(5, -1), 12);
  EXPECT_EQ(table->GetNumber(4, -1), 0);
  EXPECT_EQ(table->GetNumber(9, -1), -1);
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaTableTest, PushValueLeavesOnlyAPresentElement) {
  auto table = Table("{ 'a', nil, false }");
  const int top = lua_gettop(L);
  ASSERT_TRUE(table->PushValue(1));
  EXPECT_STREQ(lua_tostring(L, -1), "a");
  lua_pop(L, 1);
  // On false nothing has been pushed, so the caller must pop only after true.
  EXPECT_FALSE(table->PushValue(2));
  EXPECT_EQ(lua_gettop(L), top);
  ASSERT_TRUE(table->PushValue(3));  // false is a value
  lua_pop(L, 1);
}

TEST_F(LuaTableTest, GetTableGivesHandlesOnTablesOnly) {
  auto table = Table("{ 'text', { 7 } }");
  const int top = lua_gettop(L);
  EXPECT_EQ(table->GetTable(1), nullptr);
  EXPECT_EQ(table->GetTable(3), nullptr);
  EXPECT_EQ(lua_gettop(L), top);
  // The caller owns the handle that GetTable returns.
  std::unique_ptr<TLuaTable> inner(table->GetTable(2));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetNumber(1, 0), 7);
}

TEST_F(LuaTableTest, GetColorTakesPresentComponentsOverTheDefault) {
  auto table = Table("{ {255, 0}, 'red', { 'x', nil, 0.5 } }");
  const TColor fallback(1, 1, 1, 0.5f);
  const struct {
    double key;
    // Each component falls back by itself: {255, 0} keeps blue 1 and alpha 0.5 from the fallback.
    // In the third row 'x' is present but not numeric and gives 0, while the nil green takes the
    // fallback's 1.
    TColor expected;
  } cases[] = {{1, {255, 0, 1, 0.5f}}, {2, fallback}, {3, {0, 1, 0.5f, 0.5f}}, {9, fallback}};
  for (const auto& c : cases) {
    const TColor color = table->GetColor(c.key, fallback);
    EXPECT_EQ(color.red, c.expected.red) << c.key;
    EXPECT_EQ(color.green, c.expected.green) << c.key;
    EXPECT_EQ(color.blue, c.expected.blue) << c.key;
    EXPECT_EQ(color.alpha, c.expected.alpha) << c.key;
  }
}

TEST_F(LuaTableTest, SizeFollowsLua50Getn) {
  const struct {
    const char* table;
    // A non-negative number in field n wins over counting, so { 1, 2, n = 1 } has size 1. With n =
    // '3' or n = -1 the elements are counted up to the first nil instead.
    int size;
  } cases[] = {{"{}", 0},
               {"{ 1, 2, 3 }", 3},
               {"{ n = 5 }", 5},
               {"{ 1, 2, n = 1 }", 1},
               {"{ 1, 2, nil, 4 }", 2},
               {"{ 1, n = '3' }", 1},
               {"{ 1, 2, n = -1 }", 2},
               {"'not a table'", 0}};
  for (const auto& c : cases) EXPECT_EQ(Table(c.table)->GetSize(), c.size) << c.table;
  ASSERT_EQ(luaL_dostring(L, "assert(table.getn({ 1, 2, n = 7 }) == 7)"), 0) << lua_tostring(L, -1);
}

TEST_F(LuaTableTest, AValueThatIsNotATableHasNoElements) {
  for (const char* value : {"'abc'", "42", "nil", "print"}) {
    auto handle = Table(value);
    const int top = lua_gettop(L);
    EXPECT_FALSE(handle->PushValue(1)) << value;
    EXPECT_EQ(handle->GetNumber(1, 9), 9) << value;
    EXPECT_EQ(lua_gettop(L), top);
  }
}

TEST_F(LuaTableTest, IndexMetamethodsRunAndTheirErrorsReadAsMissing) {
  auto proxied = Table("setmetatable({}, { __index = function(t, k) return k * 10 end })");
  EXPECT_EQ(proxied->GetNumber(4, 0), 40);
  auto failing = Table("setmetatable({}, { __index = function() error('no such key') end })");
  // The error raised by the metamethod is reported on stderr while the read returns its default;
  // capturing lets the test check both.
  testing::internal::CaptureStderr();
  EXPECT_EQ(failing->GetNumber(4, -1), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Lua error:"), std::string::npos);
}

// Whether a value was collected, through a weak table.
class CollectionProbe {
 public:
  explicit CollectionProbe(lua_State* L) : L(L) {
    // Weak keys don't keep a marked value alive, so its entry disappears once nothing else refers
    // to it.
    luaL_dostring(L, "probe = setmetatable({}, { __mode = 'k' })");
  }
  // Marks the value at the top of the stack (left there).
  void Mark() {
    lua_getglobal(L, "probe");
    // The probe table now lies on top, which puts the value to mark at -2.
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_settable(L, -3);
    lua_pop(L, 1);
  }
  bool Collected() {
    // A full collection has to come first, or an unreachable value could still be listed.
    lua_gc(L, LUA_GCCOLLECT, 0);
    luaL_dostring(L, "return next(probe) == nil");
    const bool empty = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return empty;
  }

 private:
  lua_State* L;
};

TEST_F(LuaTableTest, HandleMadeOnAThreadOutlivesTheThread) {
  CollectionProbe probe(L);
  auto thread = std::make_unique<TLuaThread>(L);
  lua_State* co = thread->GetThread();
  lua_newtable(co);
  lua_pushnumber(co, 8);
  lua_rawseti(co, -2, 1);
  // The copy moves to L only to be marked and is popped there, so that L's stack holds no
  // reference that would spoil the result.
  lua_pushvalue(co, -1);
  lua_xmove(co, L, 1);
  probe.Mark();
  lua_pop(L, 1);
  auto handle = std::make_unique<TLuaTable>(co);
  EXPECT_EQ(handle->GetState(), L);
  // With the thread gone, its stack can't be what keeps the table alive; only the handle is left
  // to do that.
  thread.reset();
  EXPECT_FALSE(probe.Collected());
  EXPECT_EQ(handle->GetNumber(1, 0), 8);
  handle.reset();
  EXPECT_TRUE(probe.Collected());
}

TEST_F(LuaTableTest, DeferredHandleIsDeletedAtTheNextRunOrResume) {
  for (bool byResume : {false, true}) {
    // Ownership passes on to DeferDelete. From here the pointer serves only as a registry key, and
    // after the run or resume it must not be dereferenced.
    auto* table = Table("{ 1 }").release();
    TLuaTable::DeferDelete(table);
    lua_pushlightuserdata(L, table);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_FALSE(lua_isnil(L, -1));
    lua_pop(L, 1);
    testing::internal::CaptureStderr();
    if (byResume) {
      script.Resume(0);  // fails (no coroutine), yet releases the handle
    } else {
      script.DoLuaString("x = 1");
    }
    testing::internal::GetCapturedStderr();
    lua_pushlightuserdata(L, table);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L, -1)) << byResume;
    lua_pop(L, 1);
  }
}

TEST(LuaBoxTest, BoxesAreReadBackOnlyAsTheirOwnKind) {
  TScript script;
  lua_State* L = script.GetState();
  int object = 0, other = 0;
  hmLua::NewBoxMetatable(L, "testBox");
  lua_pop(L, 1);
  hmLua::NewBoxMetatable(L, "otherBox");
  lua_pop(L, 1);
  hmLua::PushBox(L, &object, "testBox");
  hmLua::PushBox(L, &other, "otherBox");
  EXPECT_EQ(hmLua::GetBox(L, -2, "testBox"), &object);
  EXPECT_EQ(hmLua::GetBox(L, -1, "testBox"), nullptr);
  EXPECT_EQ(hmLua::GetBox(L, -1, "otherBox"), &other);
  // lua_setglobal pops the top, so the second box is named first.
  lua_setglobal(L, "other");
  lua_setglobal(L, "box");
  lua_newuserdata(L, sizeof(void*));  // a userdata without a metatable
  lua_setglobal(L, "proxy");
  // Neither a plain userdata nor a table nor a forged metatable passes.
  ASSERT_EQ(luaL_dostring(L,
                          "assert(getmetatable(box) == 'testBox')"
                          "assert(not pcall(setmetatable, box, {}))"
                          "forged = setmetatable({}, { __metatable = 'testBox' })"),
            0)
      << lua_tostring(L, -1);
  // The forged table answers getmetatable with 'testBox' just as a real box does, so that name
  // alone can't identify a box. "missing" is an unset global and covers nil.
  for (const char* name : {"proxy", "forged", "missing"}) {
    lua_getglobal(L, name);
    EXPECT_EQ(hmLua::GetBox(L, -1, "testBox"), nullptr) << name;
    lua_pop(L, 1);
  }
}

}  // namespace
