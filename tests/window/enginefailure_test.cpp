// An engine function that fails with a C++ exception, under each way the window script runs Lua: the run
// fails at the script line that called it with the message that fits, is reported once (or handed to the
// script that caught it), and the script state and the screen flow go on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "script/luabind.h"
#include "script/runbudget.h"
#include "support/casename.h"
#include "support/enginefaults.h"
#include "support/windowscriptfixture.h"
#include "window/message.h"

namespace {

using testing::AnyOf;
using testing::HasSubstr;

using enginefaults::RaiseOutside;
using enginefaults::RefuseMemory;
using enginefaults::Throw;

// The same, pushed as bare C functions: an entry point that does not turn the exception into a Lua
// error, which Lua's C++ build then catches itself.
int RawRefuseMemory(lua_State*) {
  RefuseMemory();
  return 0;
}

int RawThrow(lua_State*) {
  Throw();
  return 0;
}

// Fills the state's memory with blocks below Lua's large ones (TScriptMemory::kLargeBlock), up to what
// the state allows with its slack (TScriptMemory::kSlack); a megabyte beyond what it holds as it starts.
// Some megabytes of copying: the run has the game's own limit, not the strict one of our screens.
const char kFillMemory[] =
    "(function() local piece, chain, i = string.rep('x', 6e4), nil, 0 "
    "while true do i = i + 1 chain = { chain, piece .. i } end end)";
constexpr size_t kFillRoom = size_t(1) << 20;

struct Raiser {
  const char* name;
  const char* function;  // the global that raises
  const char* message;   // what the run fails with
  // When not null, what it fails with instead when the exception reached Lua: a bare C function's
  // exception is caught by the engine function that called the script code (dofile, say) as its own, or
  // else by Lua, which leaves no message and, once a protected call has unwound, no line.
  const char* caughtByLua = nullptr;
};

const Raiser kRaisers[] = {
    {"memory refused", "RefuseMemory", "not enough memory"},
    {"a panic", "RaiseOutside", "an error outside a protected call of Lua: a lost error"},
    {"an engine exception", "Throw", "the engine broke"},
    {"memory refused to a bare function", "RawRefuseMemory", "not enough memory"},
    {"an exception in a bare function", "RawThrow", "the engine broke", "an engine function failed"},
    // Lua's own refusal, with nothing for the script code that called to go on with: what the run told
    // and what it goes on to run next need memory of the state's too.
    {"the state's memory filled", kFillMemory, "not enough memory", "not enough memory"},
};

enum class How {
  kRun,         // run as a chunk
  kCommand,     // the chunk defines Command, which the waiting screen flow is given to run
  kScreenFile,  // a screen file that a command opens with DoModal
  kInside,      // run by an engine function during a run (DoLuaString)
  kInHandler,   // the same, from a command the waiting screen flow is given to run
};

struct Path {
  const char* name;
  How how;
  const char* code;  // Boom stands for the raising function
  int line;          // the line of the call that raises
  bool caught;       // the script catches the error itself, in `seen`
};

const Path kPaths[] = {
    {"a plain run", How::kRun, "--\nBoom()", 2, false},
    {"coroutine wrap", How::kRun, "--\ncoroutine.wrap(function()\nBoom()\nend)()", 3, false},
    {"coroutine resume", How::kRun,
     "--\nlocal co = coroutine.create(function()\nBoom()\nend)\nlocal ok\nok, seen = coroutine.resume(co)", 3,
     true},
    {"pcall in a coroutine", How::kRun,
     "--\ncoroutine.wrap(function()\nlocal ok\nok, seen = pcall(Boom)\nend)()", 4, true},
    {"xpcall in a coroutine", How::kRun,
     "--\ncoroutine.wrap(function()\nlocal ok\nok, seen = xpcall(Boom, function(m) return m end)\nend)()", 4,
     true},
    {"nested resumes", How::kRun,
     "--\nlocal co = coroutine.create(function()\ncoroutine.wrap(function()\ncoroutine.wrap(function()\n"
     "Boom()\nend)()\nend)()\nend)\nlocal ok\nok, seen = coroutine.resume(co)",
     5, true},
    {"a screen command", How::kCommand, "--\nfunction Command()\nBoom()\nend", 3, false},
    {"a screen file", How::kScreenFile, "--\nBoom()", 2, false},
    {"a run inside an engine function", How::kInside, "--\nBoom()", 2, false},
    {"a run inside a message handler", How::kInHandler,
     "--\nlocal co = coroutine.wrap(function()\nBoom()\nend)\nco()", 3, false},
};

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class EngineFailureTest : public WindowScriptFixture,
                          public testing::WithParamInterface<std::tuple<Raiser, Path>> {
 protected:
  EngineFailureTest() {
    hmLua::RegisterGlobal(L, "RefuseMemory", &RefuseMemory);
    hmLua::RegisterGlobal(L, "RaiseOutside", &RaiseOutside);
    hmLua::RegisterGlobal(L, "Throw", &Throw);
    hmLua::RegisterGlobal(L, "RunInside", this, &EngineFailureTest::RunInside);
    lua_register(L, "RawRefuseMemory", &RawRefuseMemory);
    lua_register(L, "RawThrow", &RawThrow);
  }

  void RunInside() { mScript->DoLuaString(mInside.c_str()); }

  // Runs the case's code the way its path does; returns what was written to the log.
  std::string RunCase(const std::string& code) {
    switch (std::get<1>(GetParam()).how) {
      case How::kRun:
        return Run(code);
      case How::kCommand: {
        EXPECT_EQ(Run("return function() WaitForCloseMessage('never') end"), "");
        EXPECT_EQ(Run(code), "");
        testing::internal::CaptureStderr();
        mScript->OnMessage(nullptr, Command("Command").get());
        return testing::internal::GetCapturedStderr();
      }
      case How::kScreenFile: {
        WriteScript("scripts/failing.lua", code);
        EXPECT_EQ(Run("return function() WaitForCloseMessage('never') end"), "");
        testing::internal::CaptureStderr();
        mScript->OnMessage(nullptr,
                           Command("function() DoModal('scripts/failing.lua') opened = true end").get());
        return testing::internal::GetCapturedStderr();
      }
      case How::kInside:
        mInside = code;
        return Run("RunInside()\nouter = 'went on'");
      case How::kInHandler: {
        mInside = code;
        EXPECT_EQ(Run("return function() WaitForCloseMessage('never') end"), "");
        testing::internal::CaptureStderr();
        mScript->OnMessage(nullptr, Command("function() RunInside() outer = 'went on' end").get());
        return testing::internal::GetCapturedStderr();
      }
    }
    return std::string();
  }

  std::unique_ptr<TLuaFunction> Command(const char* expression) {
    EXPECT_EQ(luaL_dostring(L, (std::string("return ") + expression).c_str()), 0);
    return std::make_unique<TLuaFunction>(L);
  }

  std::string mInside;
};

TEST_P(EngineFailureTest, TheRunFailsAtItsLineAndTheScriptGoesOn) {
  const Raiser& raiser = std::get<0>(GetParam());
  const Path& path = std::get<1>(GetParam());
  std::string code = path.code;
  code.replace(code.find("Boom"), 4, raiser.function);
  if (raiser.function == kFillMemory) {
    mScript->GetMemory().SetCap(mScript->GetMemory().GetUsed() + kFillRoom);
    TRunBudget::SetLimit(0);
  }

  const std::string log = RunCase(code);
  const std::string told = ":" + std::to_string(path.line) + ": " + raiser.message;
  const testing::Matcher<std::string> toldAsItFits =
      raiser.caughtByLua
          ? testing::Matcher<std::string>(AnyOf(HasSubstr(told), HasSubstr(raiser.caughtByLua)))
          : HasSubstr(told);
  if (path.caught) {
    EXPECT_EQ(log, "");
    EXPECT_THAT(Global("seen"), toldAsItFits);
  } else {
    EXPECT_THAT(log, toldAsItFits);
    const bool twoWays = raiser.caughtByLua && std::string(raiser.caughtByLua) != raiser.message;
    const int reported = Count(log, raiser.message) + (twoWays ? Count(log, raiser.caughtByLua) : 0);
    EXPECT_EQ(reported, 1) << log;
  }

  // The state, and the flow where there is one, go on.
  if (path.how == How::kInside || path.how == How::kInHandler) {
    EXPECT_EQ(Global("outer"), "went on");
  }
  if (path.how == How::kScreenFile) {
    EXPECT_EQ(Global("opened"), "true");
  }
  if (path.how == How::kCommand || path.how == How::kScreenFile || path.how == How::kInHandler) {
    EXPECT_TRUE(mScript->CoroutineActive());
    mScript->OnMessage(nullptr, Command("function() later = 'ran' end").get());
    EXPECT_EQ(Global("later"), "ran");
  }
  EXPECT_EQ(Run("after = 1"), "");
  EXPECT_EQ(Global("after"), "1");
  mScript->GetMemory().SetCap(0);
}

std::string CaseNameOf(const testing::TestParamInfo<std::tuple<Raiser, Path>>& info) {
  return CaseName(std::get<0>(info.param).name) + "_" + CaseName(std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineFailureTest,
                         testing::Combine(testing::ValuesIn(kRaisers), testing::ValuesIn(kPaths)),
                         CaseNameOf);

}  // namespace
