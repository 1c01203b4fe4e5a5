// Where an engine exception meets Lua: whichever of the boundary's calls it reaches, the failure leaves a
// string that was written, with the message that fits it, and the stack as Lua's own errors leave it.
#include "script/luaboundary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "script/script.h"
#include "script/scripterror.h"

namespace {

using testing::HasSubstr;

int Throw(lua_State*) {
  throw std::runtime_error("the engine broke");
}

int RefuseMemory(lua_State*) {
  throw std::bad_alloc();
}

const char* ThrowingReader(lua_State*, void*, size_t*) {
  throw std::runtime_error("the reader broke");
}

const char* RefusedReader(lua_State*, void*, size_t*) {
  throw std::bad_alloc();
}

class LuaBoundaryTest : public ::testing::Test {
 protected:
  // The text of the value at the top, popped.
  std::string PopText() {
    const std::string text = hmLua::ErrorText(L, -1).c_str();
    lua_pop(L, 1);
    return text;
  }

  TScript script;
  lua_State* L = script.GetState();
};

// An exception from a C function that Lua calls: through PushCFunction it is a Lua error like any other,
// pushed bare it reaches Lua, and the protected call writes the slot Lua leaves unwritten.
TEST_F(LuaBoundaryTest, AProtectedCallLeavesAWrittenMessageWhateverTheFunctionThrew) {
  const struct {
    const char* name;
    lua_CFunction function;  // as pushed
    bool luaStatus;          // the call's status is one of Lua's own
    const char* message;     // the error value
  } rows[] = {
      {"an exception, guarded", hmLua::CFunction<&Throw>().Get(), true, "the engine broke"},
      {"memory refused, guarded", hmLua::CFunction<&RefuseMemory>().Get(), true, "not enough memory"},
      {"an exception, bare", &Throw, false, "an engine function failed"},
      {"memory refused, bare", &RefuseMemory, false, "an engine function failed"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    lua_pushliteral(L, "below");
    lua_pushcfunction(L, row.function);
    const int status = hmLua::PCall(L, 0, 0, 0);
    EXPECT_NE(status, 0);
    EXPECT_EQ(hmLua::IsLuaStatus(status), row.luaStatus);
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(PopText(), row.message);
    EXPECT_EQ(PopText(), "below");
  }
}

TEST_F(LuaBoundaryTest, AResumeLeavesAWrittenMessageOnTheDeadThread) {
  for (bool guarded : {true, false}) {
    SCOPED_TRACE(guarded ? "guarded" : "bare");
    lua_State* thread = lua_newthread(L);
    if (guarded) {
      hmLua::PushCFunction<&Throw>(thread);
    } else {
      lua_pushcfunction(thread, &Throw);
    }
    const int status = hmLua::Resume(thread, 0);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, LUA_YIELD);
    EXPECT_EQ(hmLua::ErrorText(thread, -1), guarded ? "the engine broke" : "an engine function failed");
    lua_pop(L, 1);
  }
}

TEST_F(LuaBoundaryTest, AReaderThatThrowsFailsTheLoadWithItsMessage) {
  EXPECT_EQ(hmLua::Load<&ThrowingReader>(L, nullptr, "=broken"), LUA_ERRRUN);
  EXPECT_EQ(PopText(), "the reader broke");
  EXPECT_EQ(hmLua::Load<&RefusedReader>(L, nullptr, "=refused"), LUA_ERRRUN);
  EXPECT_EQ(PopText(), "not enough memory");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaBoundaryTest, EngineWorkThatThrowsFailsItsProtectAlone) {
  testing::internal::CaptureStderr();
  const bool done = hmLua::Protect(L, [] { throw std::runtime_error("the work broke"); });
  EXPECT_FALSE(done);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Lua error: the work broke\n");
  EXPECT_EQ(lua_gettop(L), 0);
}

// The message of a failure inside script code leads with the script's line.
TEST_F(LuaBoundaryTest, AGuardedFunctionsErrorNamesTheScriptLine) {
  hmLua::PushCFunction<&Throw>(L);
  lua_setglobal(L, "Throw");
  ASSERT_EQ(luaL_loadstring(L, "local ok, message = pcall(function()\n  Throw()\nend)\nreturn message"), 0);
  ASSERT_EQ(hmLua::PCall(L, 0, 1, 0), 0);
  EXPECT_THAT(PopText(), HasSubstr("]:2: the engine broke"));
}

}  // namespace
