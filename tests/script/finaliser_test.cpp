// A finaliser that fails in a collection between runs, the one the engine makes after a run whose memory
// was refused or one that an allocation of the engine's sets off after an ordinary run: its failure is
// written, and the process and the state go on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "script/luavalue.h"
#include "script/script.h"
#include "support/casename.h"
#include "support/logged.h"
#include "support/luaglobal.h"

namespace {

using testing::HasSubstr;

int sFinalised = 0;

// The work of an engine finaliser (hmLua::SetBoxFinaliser) that fails.
void FailToDelete(int*) {
  ++sFinalised;
  throw std::runtime_error("the finaliser broke");
}

// A finaliser that raises a Lua error: given past hmLua::SetFinaliser through Lua's C API, as only a fault
// could give one.
int RaiseFromFinaliser(lua_State* L) {
  ++sFinalised;
  lua_pushliteral(L, "the finaliser raised");
  return lua_error(L);
}

enum class FinaliserKind { kEngine, kRaising };
enum class Collection { kAfterRefusedRun, kAfterOrdinaryRun };

struct FinaliserCase {
  const char* name;
  FinaliserKind kind;
  Collection collection;
  const char* logged;
};

// A finaliser that raises is taken by the engine's own collection, which is protected; at an allocation
// between runs nothing would take it, which is why the engine gives none that can raise.
const FinaliserCase kFinaliserCases[] = {
    {"an engine finaliser that throws after a run whose memory was refused", FinaliserKind::kEngine,
     Collection::kAfterRefusedRun, "Lua error: a finaliser failed: the finaliser broke"},
    {"an engine finaliser that throws after an ordinary run", FinaliserKind::kEngine,
     Collection::kAfterOrdinaryRun, "Lua error: a finaliser failed: the finaliser broke"},
    {"a finaliser that raises after a run whose memory was refused", FinaliserKind::kRaising,
     Collection::kAfterRefusedRun, "Lua error: the finaliser raised"},
};

class FinaliserTest : public testing::TestWithParam<FinaliserCase> {
 protected:
  FinaliserTest() : L(mScript.GetState()) { sFinalised = 0; }
  ~FinaliserTest() override { mScript.GetMemory().SetCap(0); }

  // Leaves a userdata with the finaliser as garbage, with the collector stopped, so that only the
  // collection the case is about takes it.
  void LeaveGarbage(FinaliserKind kind) {
    lua_gc(L, LUA_GCSTOP, 0);
    if (kind == FinaliserKind::kEngine) {
      hmLua::NewBoxMetatable(L, "failingBox");
      hmLua::SetBoxFinaliser<int, &FailToDelete>(L, -1);
      lua_pop(L, 1);
      hmLua::PushBox(L, &mObject, "failingBox");
    } else {
      lua_newuserdata(L, 1);
      lua_newtable(L);
      lua_pushcfunction(L, &RaiseFromFinaliser);
      lua_setfield(L, -2, "__gc");
      lua_setmetatable(L, -2);
    }
    lua_pop(L, 1);
  }

  std::string Run(const char* code) {
    return Logged([&] { mScript.DoLuaString(code); });
  }

  TScript mScript;
  lua_State* L;
  int mObject = 0;
};

TEST_P(FinaliserTest, ItsFailureIsWrittenAndTheStateGoesOn) {
  const FinaliserCase& c = GetParam();
  LeaveGarbage(c.kind);
  std::string log;
  if (c.collection == Collection::kAfterRefusedRun) {
    mScript.GetMemory().SetCap(mScript.GetMemory().GetUsed() + (size_t(1) << 20));
    log = Run("local s = 'x' for i = 1, 30 do s = s .. s end");
    EXPECT_THAT(log, HasSubstr("]:1: not enough memory"));
    mScript.GetMemory().SetCap(0);
  } else {
    EXPECT_EQ(Run("ran = true"), "");
    lua_gc(L, LUA_GCRESTART, 0);
    // Any of these pushes may take a step of the collector, outside any protected call.
    log = Logged([&] {
      for (int i = 0; i < 100000 && sFinalised == 0; ++i)
        mScript.SetGlobalString("filler", str::getFormatted("%d", i));
    });
  }
  EXPECT_THAT(log, HasSubstr(c.logged));
  EXPECT_EQ(sFinalised, 1);

  EXPECT_EQ(Run("collectgarbage() after = 1"), "");
  EXPECT_EQ(LuaGlobalText(L, "after"), "1");
  EXPECT_EQ(sFinalised, 1);
}

std::string FinaliserCaseName(const testing::TestParamInfo<FinaliserCase>& info) {
  return CaseName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, FinaliserTest, testing::ValuesIn(kFinaliserCases), FinaliserCaseName);

}  // namespace
