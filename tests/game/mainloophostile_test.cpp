// Hostile scripts against the game's own flow, scripts/mainloop.lua with the real main menu: whatever
// a script breaks, the menu still answers and its loop still builds it again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "mainloopfixture.h"
#include "script/luabind.h"
#include "script/runbudget.h"
#include "support/casename.h"

namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

struct MainLoopCase {
  const char* name;
  const char* lua;      // Lua text run while the menu waits
  const char* credits;  // the credits screen in place of the game's; null keeps the game's
  const char* message;  // what the log must hold once Credits is pressed; "" when nothing may go wrong
};

std::ostream& operator<<(std::ostream& out, const MainLoopCase& c) {
  return out << c.name;
}

const MainLoopCase kCases[] = {
    {"a menu command that fails", "OpenCredits = function() local broken = nil; broken.field = 1 end",
     nullptr, "]:1: attempt to index local 'broken' (a nil value)"},
    {"a menu command that runs for ever", "OpenCredits = function() while true do end end", nullptr,
     "]:1: stopped after running for "},
    {"a screen that fails to build", "",
     "MakeDialog { Window { name = 'half', w = 10, h = 10 } }\nerror('no')", "scripts/credits.lua:2: no"},
    {"the library's state overwritten",
     "gMessageQueue = 5; gCommandQueue = 5; WaitForMessage = nil; GetClosure = 5", nullptr,
     "gCommandQueue was replaced by a number value; it is made a new table"},
};

class MainLoopHostileTest : public MainLoopFixture, public testing::WithParamInterface<MainLoopCase> {};

TEST_P(MainLoopHostileTest, TheMenuStillAnswersAndIsBuiltAgain) {
  const MainLoopCase& hostile = GetParam();
  if (hostile.credits) WriteScript("scripts/credits.lua", hostile.credits);
  // A run that never ends costs no more than a short limit; what follows runs with the game's own.
  if (std::string(hostile.message).find("stopped after running") != std::string::npos)
    TRunBudget::SetLimit(300);
  std::string log = Run(hostile.lua);
  log += Click("mainmenu_credits");
  TRunBudget::SetLimit(0);
  if (*hostile.message) {
    EXPECT_THAT(log, HasSubstr(hostile.message));
  } else {
    EXPECT_THAT(log, Not(HasSubstr("rror")));
  }
  if (Find("credits")) Click("back");
  ExpectTheMenuAnswers();
  if (HasFatalFailure()) return;

  // Leaving a game for the menu pops every screen: the main loop builds the menu again.
  EXPECT_THAT(Run("QuitToMainMenu()"), Not(HasSubstr("rror")));
  Send(TEvent::kEventIdle);
  Send(TEvent::kEventIdle);
  EXPECT_NE(Find("mainmenu_quit"), nullptr) << TopName();
}

INSTANTIATE_TEST_SUITE_P(Cases, MainLoopHostileTest, testing::ValuesIn(kCases), NameOfCase());

// What ends the flow itself: its own run stopped, or its main menu not built.
struct FlowCase {
  const char* name;
  const char* menuFirst;  // Lua run first by the main menu's screen file
  const char* lua;        // Lua text run while the menu waits, before the menu is left for a new one
  const char* message;    // what the log must hold
};

std::ostream& operator<<(std::ostream& out, const FlowCase& c) {
  return out << c.name;
}

const FlowCase kFlowCases[] = {
    {"the flow's own run stopped", "",
     "local menu = DoMainWindow; DoMainWindow = function(...) DoMainWindow = menu; while true do end end",
     "stopped after running for "},
    {"the main menu's build stopped", "if spinMenu then spinMenu = false; while true do end end",
     "spinMenu = true", "scripts/menu.lua could not be built"},
    {"the main menu's build failing", "if failMenu then failMenu = false; error('no menu') end",
     "failMenu = true", "menu.lua:1: no menu"},
};

class MainLoopFlowTest : public MainLoopFixture, public testing::WithParamInterface<FlowCase> {
 protected:
  std::string MenuFirst() const override { return GetParam().menuFirst; }

  // Runs the Lua text, leaves the menu for a new one and lets the passes come; returns the log. A
  // command the menu queued waits meanwhile.
  std::string LeaveTheMenuAfter(const char* lua) {
    testing::internal::CaptureStderr();
    mScript->DoLuaString("table.insert(gCommandQueue, function() oldFlowCommandRan = true end)");
    mScript->DoLuaString(lua);
    mScript->DoLuaString("QuitToMainMenu()");
    for (int pass = 0; pass < 3; ++pass) {
      Send(TEvent::kEventIdle);
      Pass();
    }
    return testing::internal::GetCapturedStderr();
  }
};

// Whatever ends it, the flow starts again at a main menu that answers, with nothing the old one's
// screens queued.
TEST_P(MainLoopFlowTest, TheFlowStartsAgainAtTheMainMenu) {
  TRunBudget::SetLimit(300);
  const std::string log = LeaveTheMenuAfter(GetParam().lua);
  TRunBudget::SetLimit(0);
  EXPECT_THAT(log, HasSubstr(GetParam().message));
  EXPECT_THAT(log, HasSubstr("The screen flow starts again from scripts/mainloop.lua"));
  EXPECT_FALSE(TPlatform::GetInstance()->IsQuitRequested());
  ExpectTheMenuAnswers();
  EXPECT_THAT(Run("_ALERT('the old command ran: ' .. tostring(oldFlowCommandRan))"),
              HasSubstr("the old command ran: nil"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MainLoopFlowTest, testing::ValuesIn(kFlowCases), NameOfCase());

// The game asked to close while its flow runs: AskToClose() is the request (a quit signal, the close
// button), which the platform would then keep telling.
class MainLoopCloseFixture : public MainLoopFixture {
 protected:
  void SetUp() override {
    MainLoopFixture::SetUp();
    sClosing = false;
    TRunBudget::SetInterruptCheck([] { return sClosing; });
    hmLua::RegisterGlobal(
        mScript->GetState(), "AskToClose", +[] { sClosing = true; });
    WriteScript("scripts/credits.lua", "AskToClose(); while true do end");
    Run("function LuaErrorMessage(message) shownErrors = (shownErrors or 0) + 1 end");
    // A run that is not stopped for the game's closing is not stopped at all.
    TRunBudget::SetLimit(60000);
  }
  void TearDown() override {
    TRunBudget::SetInterruptCheck(nullptr);
    MainLoopFixture::TearDown();
  }

  // Idle passes; what they wrote to the log.
  std::string Passes(int count) {
    testing::internal::CaptureStderr();
    for (int pass = 0; pass < count; ++pass) {
      Send(TEvent::kEventIdle);
      Pass();
    }
    return testing::internal::GetCapturedStderr();
  }

  // The flow has ended with the game, and nothing of it was told as a failure; nor does a flow start
  // once the game is closing.
  void ExpectTheFlowEndedWithTheGame(const std::string& log) {
    EXPECT_THAT(log, HasSubstr("The screen flow ends: the game is closing"));
    EXPECT_THAT(log, Not(HasSubstr("starts again")));
    EXPECT_THAT(log, Not(AnyOf(HasSubstr("Lua error"), HasSubstr("ERROR"))));
    EXPECT_STREQ(TPlatform::GetExitError().c_str(), "");
    EXPECT_EQ(mScript->GetCoroutine(), nullptr);
    EXPECT_FALSE(mScript->RunFlow("scripts/mainloop.lua"));
    EXPECT_EQ(mScript->GetCoroutine(), nullptr);
    EXPECT_STREQ(TPlatform::GetExitError().c_str(), "");
  }

  static inline bool sClosing = false;
};

// Where the request falls: the flow's own run, a screen's build, the main menu's build.
struct CloseCase {
  const char* name;
  const char* menuFirst;  // Lua run first by the main menu's screen file
  const char* lua;        // Lua text run while the menu waits
  const char* click;      // the menu's button then clicked, or null
};

std::ostream& operator<<(std::ostream& out, const CloseCase& c) {
  return out << c.name;
}

const CloseCase kCloseCases[] = {
    {"the flow's own run", "", "AskToClose(); while true do end", nullptr},
    {"a screen's build", "", "", "mainmenu_credits"},
    {"the main menu's build", "if spinMenu then spinMenu = false; AskToClose(); while true do end end",
     "spinMenu = true; QuitToMainMenu()", nullptr},
};

class MainLoopCloseTest : public MainLoopCloseFixture, public testing::WithParamInterface<CloseCase> {
 protected:
  std::string MenuFirst() const override { return GetParam().menuFirst; }
};

// The stop is no failure to count, to start the flow again for, to show the script, or to end the game
// with a message box for.
TEST_P(MainLoopCloseTest, TheFlowEndsWithTheGameAndNothingFailed) {
  std::string log = Run(GetParam().lua);
  if (GetParam().click) log += Click(GetParam().click);
  log += Passes(3);
  ExpectTheFlowEndedWithTheGame(log);
  EXPECT_EQ(Global("shownErrors"), "nil");
}

INSTANTIATE_TEST_SUITE_P(Cases, MainLoopCloseTest, testing::ValuesIn(kCloseCases), NameOfCase());

class MainLoopCloseAfterFailureTest : public MainLoopCloseFixture {
 protected:
  std::string MenuFirst() const override { return "if failMenu then failMenu = false; error('no menu') end"; }
};

// A flow that failed is told, but a restart still due when the game is asked to close does not come.
TEST_F(MainLoopCloseAfterFailureTest, TheRestartDueDoesNotCome) {
  std::string log = Run("failMenu = true; QuitToMainMenu()");
  for (int pass = 0; pass < 5 && mScript->GetCoroutine(); ++pass) log += Passes(1);
  ASSERT_EQ(mScript->GetCoroutine(), nullptr) << log;
  EXPECT_THAT(log, HasSubstr("menu.lua:1: no menu"));
  const std::string shown = Global("shownErrors");
  EXPECT_NE(shown, "nil");
  sClosing = true;
  log += Passes(3);
  EXPECT_THAT(log, Not(HasSubstr("starts again")));
  EXPECT_EQ(Global("shownErrors"), shown);
  EXPECT_STREQ(TPlatform::GetExitError().c_str(), "");
  EXPECT_EQ(mScript->GetCoroutine(), nullptr);
}

class MainLoopBrokenMenuTest : public MainLoopFixture {
 protected:
  std::string MenuFirst() const override { return "if breakMenu then error('no menu') end"; }
};

// A menu that never builds is not built again and again: the flow gives up, and Lua text still runs
// until the game, asked to end, tells the player why.
TEST_F(MainLoopBrokenMenuTest, AFlowThatNeverWaitsIsGivenUp) {
  testing::internal::CaptureStderr();
  mScript->DoLuaString("breakMenu = true; QuitToMainMenu()");
  for (int pass = 0; pass < 2 * TWindowScript::kFlowRestarts; ++pass) {
    Send(TEvent::kEventIdle);
    Pass();
  }
  const std::string log = testing::internal::GetCapturedStderr();
  // Its first failure and each of its starts again.
  EXPECT_THAT(log, HasSubstr("failed 4 times in a row: it is not started again"));
  EXPECT_TRUE(TPlatform::GetInstance()->IsQuitRequested());
  EXPECT_THAT(TPlatform::GetExitError().c_str(),
              HasSubstr("scripts/menu.lua could not be built: assets/scripts/menu.lua:1: no menu\n"));
  EXPECT_EQ(Run("afterwards = 'ran'"), "");
  EXPECT_EQ(Global("afterwards"), "ran");
}

// A flow file and the error the game ends with.
struct FlowFile {
  const char* file;
  const char* error;
};

class MainLoopFileTest : public FrontEndFixture, public testing::WithParamInterface<FlowFile> {};

// A flow file that cannot be run at all, or that runs but gives no flow to run, ends the game as a flow
// given up does.
TEST_P(MainLoopFileTest, EndsTheGame) {
  WriteScript("scripts/mainloop.lua", GetParam().file);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mScript->RunFlow("scripts/mainloop.lua"));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(TPlatform::GetInstance()->IsQuitRequested());
  EXPECT_THAT(TPlatform::GetExitError().c_str(), HasSubstr(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MainLoopFileTest,
    testing::Values(FlowFile{"return function( end", "\nscripts/mainloop.lua cannot be run\n"},
                    FlowFile{"return 'a flow'", "\nscripts/mainloop.lua gives no screen flow\n"}));

}  // namespace
