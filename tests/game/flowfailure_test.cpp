// The game's screen flow failing, however and whenever: it starts again at the main menu; one that fails
// again and again while the player presses nothing is given up with its message box, one that fails as
// the player plays is not; and the notices about the saved games outlive a flow that starts again, and
// a dialog closed before it was drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <tuple>

#include "file/file.h"
#include "game/shell/flowpass.h"
#include "mainloopfixture.h"
#include "script/luabind.h"
#include "support/casename.h"
#include "support/enginefaults.h"
#include "widget/text.h"

namespace {

using testing::HasSubstr;

// Where the flow fails: the Lua it runs first, and the Lua text run for it once passes went by (which
// resumes a flow waiting for nothing but that).
struct FlowPoint {
  const char* name;
  const char* lua;
  const char* resume;
};

std::ostream& operator<<(std::ostream& out, const FlowPoint& c) {
  return out << c.name;
}

const FlowPoint kFlowPoints[] = {
    {"before a wait", "", nullptr},
    {"after a timed wait", "WaitForMessage(10)", nullptr},
    {"after a yield", "Yield()", nullptr},
    {"after a plain wait", "WaitForMessage()", "waited = true"},
    {"after a screen returned", "DoModal('scripts/closing.lua')", nullptr},
};

// How the flow fails, and what the log tells of it.
struct FlowFault {
  const char* name;
  const char* lua;
  const char* message;
  bool stop;  // a run stopped for running too long
};

std::ostream& operator<<(std::ostream& out, const FlowFault& c) {
  return out << c.name;
}

const FlowFault kFlowFaults[] = {
    {"a Lua error", "error('the flow broke')", "the flow broke", false},
    {"an engine exception", "Throw()", "the engine broke", false},
    {"a refused allocation", "RefuseMemory()", "not enough memory", false},
    {"a panic", "RaiseOutside()", "an error outside a protected call of Lua: a lost error", false},
    {"a stop", "while true do end", "stopped after running for", true},
    {"a return", "do return end", "scripts/mainloop.lua: the screen flow returned", false},
};

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

constexpr char kRestart[] = "The screen flow starts again from scripts/mainloop.lua";

// The game's flow, with the game's own start-again listeners, whose first starts run Lua of the test's
// before the game's flow runs.
class FlowFailureFixture : public MainLoopFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    SetUpTheGame(Labels());
    hmLua::RegisterGlobal(L, "Throw", &enginefaults::Throw);
    hmLua::RegisterGlobal(L, "RefuseMemory", &enginefaults::RefuseMemory);
    hmLua::RegisterGlobal(L, "RaiseOutside", &enginefaults::RaiseOutside);
    WriteScript("scripts/closing.lua", "CloseWindow()");
    mScript->SetFlowRestartListener(&LeaveFlowPass, &StartFlowAgain);
  }
  void TearDown() override {
    mScript->SetFlowRestartListener(nullptr);
    MainLoopFixture::TearDown();
  }
  virtual std::vector<std::pair<std::string, std::string>> Labels() const { return {}; }

  // Runs the game's flow, whose first starts (that many) run the Lua before it; returns the log.
  std::string StartTheFlow(const std::string& lua = "", int failingStarts = 0) {
    std::string flow = StagedAsset("data", "scripts/mainloop.lua");
    const std::string gameFlow = "return function()";
    flow.replace(flow.rfind(gameFlow), gameFlow.size(), "local gameFlow = function()");
    flow += "\nreturn function()\n  flowStarts = (flowStarts or 0) + 1\n  if flowStarts <= " +
            std::to_string(failingStarts) + " then\n" + lua + "\n  end\n  return gameFlow()\nend\n";
    WriteScript("scripts/mainloop.lua", flow);
    testing::internal::CaptureStderr();
    mScript->RunFlow("scripts/mainloop.lua");
    return testing::internal::GetCapturedStderr();
  }

  // Passes of the game 20 ms apart, until the game is asked to end; before each, the player presses a key
  // when asked to. Returns the log.
  std::string Passes(int count, bool pressing = false) {
    testing::internal::CaptureStderr();
    for (int pass = 0; pass < count && !TPlatform::GetInstance()->IsQuitRequested(); ++pass) {
      if (pressing) {
        Send(TEvent::kEventKeyDown, 0, 0, 'A');
        Send(TEvent::kEventKeyUp, 0, 0, 'A');
      }
      mTime.Advance(20);
      Send(TEvent::kEventIdle);
      Pass();
    }
    return testing::internal::GetCapturedStderr();
  }
};

class FlowFailureTest : public FlowFailureFixture,
                        public testing::WithParamInterface<std::tuple<FlowPoint, FlowFault>> {};

TEST_P(FlowFailureTest, TheFlowStartsAgainAtTheMainMenu) {
  const FlowPoint& point = std::get<0>(GetParam());
  const FlowFault& fault = std::get<1>(GetParam());
  // A run that never ends costs no more than a short limit.
  if (fault.stop) TRunBudget::SetLimit(300);
  std::string log = StartTheFlow(std::string(point.lua) + "\n" + fault.lua, 1);
  log += Passes(3);
  if (point.resume) log += Run(point.resume);
  log += Passes(3);
  TRunBudget::SetLimit(0);
  EXPECT_THAT(log, HasSubstr(fault.message));
  EXPECT_EQ(CountOf(log, kRestart), 1) << log;
  EXPECT_FALSE(TPlatform::GetInstance()->IsQuitRequested());
  ExpectTheMenuAnswers();
}

std::string FlowCaseName(const testing::TestParamInfo<std::tuple<FlowPoint, FlowFault>>& info) {
  return CaseName(std::get<1>(info.param).name) + "_" + CaseName(std::get<0>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowFailureTest,
                         testing::Combine(testing::ValuesIn(kFlowPoints), testing::ValuesIn(kFlowFaults)),
                         FlowCaseName);

// A flow that fails at each start, the player pressing keys or not.
struct GiveUpCase {
  const char* name;
  const char* lua;
  bool pressing;        // between its failures, never while it waits
  const char* message;  // what the message box tells
};

std::ostream& operator<<(std::ostream& out, const GiveUpCase& c) {
  return out << c.name;
}

const GiveUpCase kGiveUpCases[] = {
    {"failing before it waits", "error('the flow broke')", true, ": the flow broke\n"},
    {"failing after a timed wait", "WaitForMessage(10) error('the flow broke')", false, ": the flow broke\n"},
    {"failing after a yield", "Yield() error('the flow broke')", false, ": the flow broke\n"},
    {"failing after a screen returned", "DoModal('scripts/closing.lua') error('the flow broke')", false,
     ": the flow broke\n"},
    {"returning after a timed wait", "WaitForMessage(10) do return end", false,
     ": the screen flow returned\n"},
};

class FlowGiveUpTest : public FlowFailureFixture, public testing::WithParamInterface<GiveUpCase> {};

TEST_P(FlowGiveUpTest, TheFlowIsGivenUpAfterAsManyFailuresInARowWithItsMessageBox) {
  std::string log = StartTheFlow(GetParam().lua, 1000);
  log += Passes(40, GetParam().pressing);
  EXPECT_EQ(CountOf(log, kRestart), TWindowScript::kFlowRestarts) << log;
  EXPECT_THAT(log, HasSubstr("failed 4 times in a row"));
  EXPECT_TRUE(TPlatform::GetInstance()->IsQuitRequested());
  EXPECT_THAT(TPlatform::GetExitError().c_str(), HasSubstr("scripts/mainloop.lua:"));
  EXPECT_THAT(TPlatform::GetExitError().c_str(), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowGiveUpTest, testing::ValuesIn(kGiveUpCases), NameOfCase());

using FlowPlayedTest = FlowFailureFixture;

// The player pressed a key while the flow waited, each time before it failed: it is started again each
// time, however often.
TEST_F(FlowPlayedTest, AFlowThatFailsAsThePlayerPlaysIsStartedAgainEachTime) {
  constexpr int kFailures = 2 * (TWindowScript::kFlowRestarts + 1);
  std::string log = StartTheFlow("WaitForMessage(10) error('the flow broke')", kFailures);
  log += Passes(4 * kFailures, true);
  EXPECT_EQ(CountOf(log, kRestart), kFailures) << log;
  EXPECT_FALSE(TPlatform::GetInstance()->IsQuitRequested());
  ExpectTheMenuAnswers();
}

// The notices about the saved games: a save that failed, a damaged file at the start.
class FlowNoticeTest : public FlowFailureFixture {
 protected:
  std::vector<std::pair<std::string, std::string>> Labels() const override {
    return {{"app_ok", "OK"},
            {"restore_damaged", "Damaged."},
            {"restore_nothing", "Nothing came back."},
            {"savefailed_text", "Not saved."}};
  }
  // Lua of the test's that the notice's screen file begins with.
  virtual std::string NoticeFirst() const { return ""; }
  void SetUp() override {
    WriteScript("scripts/notice.lua", NoticeFirst() + "\n" + StagedAsset("data", "scripts/notice.lua"));
    FlowFailureFixture::SetUp();
  }
  void TearDown() override {
    rmdir(NewPrefsFile().c_str());
    FlowFailureFixture::TearDown();
  }

  // A folder where the store writes its new file first: no save goes out while it is there.
  static std::string NewPrefsFile() { return std::string(TFile::mUserDir.c_str()) + "/prefs.dat.new"; }
  // A save that fails, after one that went out (a failed save is told once until one goes out): a
  // notice.
  std::string FailASave() {
    rmdir(NewPrefsFile().c_str());
    std::string log = Run("ToggleSoundMute()");
    mkdir(NewPrefsFile().c_str(), 0755);
    log += Run("ToggleSoundMute()");
    return log;
  }
  // The text of the notice on top, once passes went by; "" when none is.
  std::string ShownNotice() {
    Passes(3);
    const auto* text = Get<TText>("notice_text");
    return text ? text->GetText().c_str() : "";
  }
  // The flow leaves the menu for a new one and fails before it waits again; returns the log.
  std::string BreakTheFlow() {
    return Run(
        "local menu = DoMainWindow\n"
        "DoMainWindow = function() DoMainWindow = menu error('the flow broke') end\n"
        "QuitToMainMenu()");
  }
  // The flow opens the notice's dialog, which goes before a frame is drawn, that many times: after an
  // idle tick (the game went on with it up), or in the pass that built it.
  void TakeTheNoticeAwayUnseen(int times, bool afterATick) {
    for (int time = 0; time < times; ++time) {
      Pass();
      ASSERT_EQ(TopName(), TSettings::kNoticeScreen) << time;
      if (afterATick) Send(TEvent::kEventIdle);  // no frame is due yet
      Manager()->PopModal(TSettings::kNoticeScreen);
      Send(TEvent::kEventIdle);
    }
  }
  // The notice on top closed with its OK, and no other notice opened or left to open.
  void CloseTheNotice() {
    Click("notice_ok");
    EXPECT_EQ(ShownNotice(), "");
    EXPECT_EQ(std::string(TSettings::GetInstance()->TakeNotice().c_str()), "");
  }
};

TEST_F(FlowNoticeTest, ANoticeQueuedJustBeforeTheFlowStartsAgainOpensOnceInTheNewFlow) {
  StartTheFlow();
  ASSERT_NE(Find("mainmenu_quit"), nullptr) << TopName();
  // The save fails, and the flow fails before it waits again, where it would open the notice.
  std::string log = FailASave();
  log += BreakTheFlow();
  log += Passes(3);
  EXPECT_EQ(CountOf(log, kRestart), 1) << log;
  EXPECT_EQ(ShownNotice(), "Not saved.");
  CloseTheNotice();
  // The next notice is its own.
  FailASave();
  EXPECT_EQ(ShownNotice(), "Not saved.");
  CloseTheNotice();
  ExpectTheMenuAnswers();
}

// The notice's dialog, opened by the flow, goes before a frame drew it: the notice opens again, and
// is the only one while saves go on failing.
TEST_F(FlowNoticeTest, ANoticeWhoseDialogGoesBeforeItIsDrawnOpensAgain) {
  StartTheFlow();
  FailASave();
  Pass();
  ASSERT_EQ(TopName(), TSettings::kNoticeScreen);
  Manager()->PopModal(TSettings::kNoticeScreen);
  EXPECT_EQ(ShownNotice(), "Not saved.");
  CloseTheNotice();
  Run("ToggleSoundMute()");
  EXPECT_EQ(ShownNotice(), "");
  ExpectTheMenuAnswers();
}

// The notice's dialog taken away unseen, again and again, once the game went on with it up: the notice
// comes back each time, until a frame shows it, and then it is done.
TEST_F(FlowNoticeTest, ANoticeClosedUnseenComesBackUntilItIsSeen) {
  StartTheFlow();
  FailASave();
  TakeTheNoticeAwayUnseen(3, true);
  EXPECT_EQ(ShownNotice(), "Not saved.");
  CloseTheNotice();
  ExpectTheMenuAnswers();
}

// The notice waits for the next chance (its dialog went twice in the pass that built it): a save that
// fails then opens it, once, whether a save went out in between or not.
struct LaterFailure {
  const char* name;
  bool goodSaveFirst;
};

std::ostream& operator<<(std::ostream& out, const LaterFailure& failure) {
  return out << failure.name;
}

class FlowWaitingNoticeTest : public FlowNoticeTest, public testing::WithParamInterface<LaterFailure> {};

TEST_P(FlowWaitingNoticeTest, ALaterFailedSaveOpensItOnce) {
  StartTheFlow();
  FailASave();
  TakeTheNoticeAwayUnseen(2, false);
  EXPECT_EQ(ShownNotice(), "");
  if (GetParam().goodSaveFirst) {
    FailASave();
  } else {
    Run("ToggleSoundMute()");
  }
  EXPECT_EQ(ShownNotice(), "Not saved.");
  CloseTheNotice();
  ExpectTheMenuAnswers();
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowWaitingNoticeTest,
                         testing::Values(LaterFailure{"Failed", false}, LaterFailure{"GoodThenFailed", true}),
                         NameOfCase());

// The language screen at the first start, its OK pressed by Enter or clicked as the saves start failing:
// the notice of its save is seen once the screen has closed, and its OK is what its DoModal returns.
struct LanguagePress {
  const char* name;
  bool enter;
};

std::ostream& operator<<(std::ostream& out, const LanguagePress& press) {
  return out << press.name;
}

class FlowLanguageNoticeTest : public FlowNoticeTest, public testing::WithParamInterface<LanguagePress> {
 protected:
  void SetUp() override {
    WriteScript("scripts/language.lua", StagedAsset("data", "scripts/language.lua"));
    FlowNoticeTest::SetUp();
    TSettings::GetInstance()->GetPrefs()->SetInt("chosenlanguage", 0, -1, false);
  }
};

TEST_P(FlowLanguageNoticeTest, TheNoticeOfItsSaveIsSeen) {
  StartTheFlow();
  Run("local doModal = DoModal\n"
      "DoModal = function(file)\n"
      "  local result = doModal(file)\n"
      "  if file == 'scripts/notice.lua' then\n"
      "    noticeResults = (noticeResults or '') .. tostring(result) .. ' '\n"
      "  end\n"
      "  return result\n"
      "end");
  Passes(3);
  ASSERT_NE(Find("language_ok"), nullptr) << TopName();
  mkdir(NewPrefsFile().c_str(), 0755);
  if (GetParam().enter) {
    Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
  } else {
    Click("language_ok");
  }
  EXPECT_EQ(ShownNotice(), "Not saved.");
  EXPECT_EQ(Find("language_ok"), nullptr) << "the language screen closed";
  CloseTheNotice();
  EXPECT_EQ(Global("noticeResults"), "notice_ok ");
  ExpectTheMenuAnswers();
}

INSTANTIATE_TEST_SUITE_P(Presses, FlowLanguageNoticeTest,
                         testing::Values(LanguagePress{"Enter", true}, LanguagePress{"Click", false}),
                         NameOfCase());

// The game starts on an empty preference file: its first notice says so.
class FlowEmptyFileTest : public FlowNoticeTest {
 protected:
  void SetUp() override {
    mFiles.Write("user/prefs.dat", "");
    FlowNoticeTest::SetUp();
  }
};

// The main menu fails to build the first time.
class FlowDamagedStartTest : public FlowEmptyFileTest {
 protected:
  std::string MenuFirst() const override {
    return "if not menuFailed then menuFailed = true error('no menu') end";
  }
};

// Both notices pending as the flow starts open in the new flow, one after the other, oldest first.
TEST_F(FlowDamagedStartTest, TheNoticesOfTheStartOutliveAFlowThatFailsOnItsFirstScreen) {
  FailASave();
  std::string log = StartTheFlow();
  log += Passes(3);
  EXPECT_THAT(log, HasSubstr("menu.lua:1: no menu"));
  EXPECT_EQ(CountOf(log, kRestart), 1) << log;
  EXPECT_EQ(ShownNotice(), "Damaged.\nNothing came back.");
  Click("notice_ok");
  EXPECT_EQ(ShownNotice(), "Not saved.");
  CloseTheNotice();
  ExpectTheMenuAnswers();
}

// The notice of a damaged file at the start, whose screen fails once before it takes its text: the loop
// that opens the notices ends without trying it again, and it opens at the next chance, before the next
// notice or over the menu of a flow started again.
struct NextChance {
  const char* name;
  bool flowStartsAgain;  // else the next notice is posted
};

std::ostream& operator<<(std::ostream& out, const NextChance& chance) {
  return out << chance.name;
}

const NextChance kNextChances[] = {{"the next notice", false}, {"the flow started again", true}};

class FlowFailedNoticeTest : public FlowEmptyFileTest, public testing::WithParamInterface<NextChance> {
 protected:
  std::string NoticeFirst() const override {
    return "if not noticeFailed then noticeFailed = true error('the notice broke') end";
  }
};

TEST_P(FlowFailedNoticeTest, ItOpensAtTheNextChance) {
  std::string log = StartTheFlow();
  log += Passes(3);
  EXPECT_EQ(CountOf(log, "the notice broke"), 1) << log;
  ASSERT_NE(Find("mainmenu_quit"), nullptr) << TopName();
  if (GetParam().flowStartsAgain) {
    log = BreakTheFlow();
    log += Passes(3);
    EXPECT_EQ(CountOf(log, kRestart), 1) << log;
  } else {
    FailASave();
  }
  EXPECT_EQ(ShownNotice(), "Damaged.\nNothing came back.");
  if (!GetParam().flowStartsAgain) {
    Click("notice_ok");
    EXPECT_EQ(ShownNotice(), "Not saved.");
  }
  CloseTheNotice();
  ExpectTheMenuAnswers();
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowFailedNoticeTest, testing::ValuesIn(kNextChances), NameOfCase());

// The notice's screen fails after it took its text, once or every time: the notice opens again at the
// flow's next wait, and after a second failure waits for the next chance, so that the flow goes on.
struct FailureAfterTaking {
  const char* name;
  bool always;
};

std::ostream& operator<<(std::ostream& out, const FailureAfterTaking& failure) {
  return out << failure.name;
}

class FlowNoticeFailsAfterTakingTest : public FlowNoticeTest,
                                       public testing::WithParamInterface<FailureAfterTaking> {
 protected:
  std::string NoticeFirst() const override {
    return std::string(GetParam().always ? "" : "if not noticeFailed then noticeFailed = true ") +
           "TakeNotice() error('the notice broke')" + (GetParam().always ? "" : " end");
  }
};

TEST_P(FlowNoticeFailsAfterTakingTest, ItOpensAgainAtTheNextWait) {
  constexpr int kPasses = 10;
  StartTheFlow();
  FailASave();
  const std::string log = Passes(kPasses);
  const int failures = CountOf(log, "the notice broke");
  EXPECT_EQ(CountOf(log, kRestart), 0) << log;
  EXPECT_EQ(CountOf(log, "stopped after running for"), 0) << log;
  if (GetParam().always) {
    EXPECT_EQ(failures, 2) << log;
    EXPECT_EQ(ShownNotice(), "");
  } else {
    EXPECT_EQ(failures, 1) << log;
    EXPECT_EQ(ShownNotice(), "Not saved.");
    CloseTheNotice();
  }
  ExpectTheMenuAnswers();
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowNoticeFailsAfterTakingTest,
                         testing::Values(FailureAfterTaking{"Once", false},
                                         FailureAfterTaking{"Always", true}),
                         NameOfCase());

}  // namespace
