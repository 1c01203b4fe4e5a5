/*
 * Runs Lua code against the window script and a window manager, and reads the outcome from Lua
 * globals. Run() executes a chunk and returns its error text, empty on success; Start() makes a
 * function body the script's coroutine, called a flow here, which goes on until it waits. A
 * message handed to the script resumes a waiting flow at once, or is queued while the flow runs;
 * posted messages arrive with the next idle event. Pass() gives the script the turn that ends
 * waits without a delay. Global() returns a global as text, with "nil" for one not set.
 */
#include "window/windowscript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "script/luabind.h"
#include "support/documents.h"
#include "support/luaglobal.h"
#include "support/windowscriptfixture.h"
#include "window/message.h"
#include "xml/stringtable.h"

namespace {

using testing::HasSubstr;

const char kDialog[] =
    "MakeDialog { name = 'dialog',"
    "  Window { name = 'panel', x = 10, y = 20, w = 200, h = 100,"
    "    Button { name = 'ok', x = kCenter, y = 10, w = 50, h = 20, close = true, label = 'OK' } } }";

class WindowScriptTest : public WindowScriptFixture {
 protected:
  // Starts the Lua function body as the script's coroutine.
  std::string Start(const std::string& body) { return Run("return function() " + body + " end"); }
  // Hands a message straight to the script, past the manager's queue. This overload would hide the
  // fixture's Send() for events, so the using declaration below brings that one back.
  bool Send(int type, const char* name) {
    return mScript->OnMessage(std::make_unique<TMessage>(type, name, nullptr), nullptr);
  }
  using WindowScriptFixture::Send;
  // A new handle on the function that the Lua expression gives.
  std::unique_ptr<TLuaFunction> Function(const char* expression) {
    EXPECT_EQ(luaL_dostring(L, (std::string("return ") + expression).c_str()), 0);
    return std::make_unique<TLuaFunction>(L);
  }
};

TEST_F(WindowScriptTest, LibraryDefinesItsConstantsAndHelpers) {
  // DistributeX(3) divides 400 by 3 + 1, which gives steps of 100, and leaves its divisor and
  // table behind as the globals divisor and d. DistributeY(2) divides 300 by 3, and divisor still
  // reads 4 after it.
  EXPECT_EQ(
      Run("assert(kCenter == 80000 and kMax == 160000 and kModalClosed == 6 and kPushButtonAlignment == 5)\n"
          "local c = Color(255, 128, 0); assert(c[1] == 1 and c[2] == 128 / 255 and c[3] == 0 and c[4] == "
          "1)\n"
          "local f = FColor(1, 0.5, 0); assert(f[2] == 0.5 and f[4] == 1)\n"
          "gDialogWidth, gDialogHeight = 400, 300\n"
          "local x = DistributeX(3); assert(x[1] == 100 and x[3] == 300 and divisor == 4 and d == x)\n"
          "local y = DistributeY(2); assert(y[1] == 100 and divisor == 4)\n"
          "assert(GetConfig(kGameName, 'none') == 'none' and StringToClipboard('x') == false)\n"
          "assert(StartMovie('movie.swf', false, false) == false and not IsMoviePlaying())"),
      "");
  // The parameters not given are empty.
  mFiles.Write("assets/strings.xml", StringTableDocument({{"label", "[%1%|%2%|%5%]"}}));
  mFiles.Rescan();
  ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
  EXPECT_EQ(Run("assert(GetString('label', 'a') == '[a||]')"), "");
}

// A script's parameters (a player's name among them) go into the text as they are, even where they look
// like the string table's own syntax.
TEST_F(WindowScriptTest, GetStringPutsItsParametersInAsTheyAre) {
  mFiles.Write("assets/strings.xml", StringTableDocument({{"label", "[%1%|%2%|%5%]"}, {"app_ok", "OK"}}));
  mFiles.Rescan();
  ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
  // Each parameter looks like something the table could replace: a label that exists, a
  // placeholder, a lone percent sign. The two nils keep their places, so '50%' is the fifth
  // parameter and lands in %5%.
  EXPECT_EQ(Run("assert(GetString('label', '%app_ok%', '%1%', nil, nil, '50%') == '[%app_ok%|%1%|50%]')"),
            "");
  EXPECT_EQ(Run("assert(GetString('label', '%', '%%') == '[%|%%|]')"), "");
}

TEST_F(WindowScriptTest, DescriptionFileBuildsATreeUnderTheNewModal) {
  WriteScript("scripts/dialog.lua", kDialog);
  EXPECT_EQ(Run("id = PushModal('scripts/dialog.lua'); ReadFile('scripts/dialog.lua'); DoFitToChildren()"),
            "");
  TModalWindow* modal = Manager()->GetTopModalWindow();
  EXPECT_STREQ(modal->GetName().c_str(), "dialog");
  EXPECT_EQ(Global("id"), modal->GetWindowIdText().c_str());
  EXPECT_EQ(Find("panel")->GetRect(), TRect(10, 20, 210, 120));
  auto* ok = TWindow::GetCast<TestButton>(Find("ok"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetParent(), Find("panel"));
  // Centred in the panel, which is 200 wide: (200 - 50) / 2 = 75.
  EXPECT_EQ(ok->GetRect(), TRect(75, 10, 125, 30));
  EXPECT_TRUE(ok->mClose);
  // 50 is the width of the button, the innermost window, so the global does not hold the dialog's
  // width once the file is read.
  EXPECT_EQ(Global("gDialogWidth"), "50");
  EXPECT_EQ(mScript->GetParentWindow(), modal);
  EXPECT_EQ(modal->GetRect(), TRect(0, 0, 800, 600));
}

TEST_F(WindowScriptTest, UnknownTypesMakeNoWindowAndTypeNamesMustBeLuaNames) {
  EXPECT_EQ(Run("GenericCreate({ typename = 'Nothing', name = 'x' })"), "");
  EXPECT_EQ(Find("x"), nullptr);
  testing::internal::CaptureStderr();
  // The text closes a quoted string and goes on with an assignment. It is refused with a line on
  // stderr and none of it runs, so os stays nil.
  mScript->AddWindowType("Bad'); os = 1 --", TWindow::ClassId());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("is not a Lua name"));
  EXPECT_EQ(Global("os"), "nil");
}

TEST_F(WindowScriptTest, MessageBoxesReadTypeAndNameAndComeBackAsTheSameObject) {
  EXPECT_EQ(Run("local m = CreateNamedMessage(3, 'ok')"
                "assert(m.type == 3 and m.name == 'ok' and m.target == nil and m[1] == nil)"
                "assert(getmetatable(m) == 'hmMessageMetatable')"),
            "");
  // The loop is needed because WaitForMessage() can return nothing when a pass ends the wait.
  // rawequal shows that the flow gets back the very object it posted, not a copy.
  Start(
      "mine = CreateNamedMessage(42, 'mine'); PostMessage(mine)"
      "repeat back = WaitForMessage() until back; same = rawequal(back, mine)");
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Global("same"), "true");
}

// What keeps its text or hands it on takes it whole or not at all: the engine's text ends at a NUL.
TEST_F(WindowScriptTest, FunctionsThatKeepTheirTextRefuseOneWithANul) {
  // The doubled backslash leaves \0 for Lua to read, which puts the NUL inside the Lua string.
  // Each call has to name itself and the position of the argument it refuses.
  const struct {
    const char* call;
    const char* refusal;
  } calls[] = {
      {"SetWindowName('a\\0b')", "bad argument #1 to 'SetWindowName'"},
      {"CreateNamedMessage(1006, 'gRan = 1\\0 gRan = 2')", "bad argument #2 to 'CreateNamedMessage'"},
      {"StringToClipboard('a\\0b')", "bad argument #1 to 'StringToClipboard'"},
  };
  for (const auto& call : calls) {
    EXPECT_THAT(Run(call.call), HasSubstr(std::string("]:1: ") + call.refusal + " (text with a NUL at byte "))
        << call.call;
  }
}

// Writes down that it was deleted.
class WatchedMessage : public TMessage {
 public:
  explicit WatchedMessage(bool* gone) : TMessage(TMessage::kButtonPress, "watched", nullptr), mGone(gone) {}
  ~WatchedMessage() override { *mGone = true; }

 private:
  bool* mGone;
};

TEST_F(WindowScriptTest, LuasCollectorOwnsTheMessagesItIsGiven) {
  bool gone = false;
  Start("kept = WaitForMessage()");
  mScript->OnMessage(std::make_unique<WatchedMessage>(&gone), nullptr);
  // The message outlives its delivery for as long as Lua refers to it; dropping the last reference
  // and collecting deletes it.
  EXPECT_EQ(Run("assert(kept.name == 'watched'); kept = nil; collectgarbage()"), "");
  EXPECT_TRUE(gone);
}

TEST_F(WindowScriptTest, OnlyBoxedMessagesArePosted) {
  // A plain table, a table whose metatable only claims the message's name, nil and a number are
  // all ignored without an error. An error would end the flow and leave got unset, while the empty
  // wait ended by a pass makes it 'nothing'.
  Start(
      "PostMessage({ type = 1, name = 'forged' })"
      "PostMessage(setmetatable({}, { __metatable = 'hmMessageMetatable' }))"
      "PostMessage(nil); PostMessageToParent(7)"
      "got = WaitForMessage() or 'nothing'");
  Send(TEvent::kEventIdle);
  Pass();
  EXPECT_EQ(Global("got"), "nothing");
}

TEST_F(WindowScriptTest, MessageDuringAWaitResumesAtOnce) {
  Start("got = WaitForMessage(); name = got and got.name");
  EXPECT_TRUE(mScript->CoroutineActive());
  EXPECT_EQ(mScript->GetWaitState(), TWindowScript::kWaitingForMessage);
  EXPECT_TRUE(Send(TMessage::kButtonPress, "now"));
  EXPECT_EQ(Global("name"), "now");
}

TEST_F(WindowScriptTest, MessagesQueuedWhileRunningComeBackNewestFirst) {
  hmLua::RegisterGlobal(
      L, "SendTwo", +[]() {
        auto* script = static_cast<TWindowScript*>(TWindowManager::GetInstance()->GetScript());
        script->OnMessage(std::make_unique<TMessage>(3, "first", nullptr), nullptr);
        script->OnMessage(std::make_unique<TMessage>(3, "second", nullptr), nullptr);
      });
  // SendTwo() calls the script while the flow itself is running, so neither message can resume it
  // and both are queued. The waits then take the newest first.
  Start("SendTwo(); a = WaitForMessage().name; b = WaitForMessage().name");
  EXPECT_EQ(Global("a"), "second");
  EXPECT_EQ(Global("b"), "first");
}

// Messages that reach the script while no flow waits are queued for it, each at the same cost however
// many wait already; the flow takes them one by one at the same cost too.
TEST_F(WindowScriptTest, AMillionMessagesQueuedWhileNoFlowWaits) {
  constexpr int kCount = 1000000;
  const str older("older");
  for (int i = 1; i < kCount; ++i)
    Manager()->PostWindowMessage(new TMessage(TMessage::kButtonPress, older, nullptr));
  Manager()->PostWindowMessage(new TMessage(TMessage::kButtonPress, "newest", nullptr));
  // A pass of the event loop delivers for a tenth of a second at most.
  for (int pass = 0; pass < 1000 && Global("queued") != std::to_string(kCount); ++pass) {
    Send(TEvent::kEventIdle);
    // Copies the queue's length into a global that the loop condition reads, so the loop ends as
    // soon as everything has arrived.
    Run("queued = #gMessageQueue");
  }
  EXPECT_EQ(Global("queued"), std::to_string(kCount));
  // One wait for the newest and 9999 more take 10000 messages, which leaves 990000 in the queue.
  Start("newest = WaitForMessage().name; for i = 1, 9999 do WaitForMessage() end; left = #gMessageQueue");
  EXPECT_EQ(Global("newest"), "newest");
  EXPECT_EQ(Global("left"), std::to_string(kCount - 10000));
}

// A flow that posts a message and waits for it, again and again, runs short runs one after another for
// as long as messages are delivered: a pass of the event loop ends after a while all the same.
TEST_F(WindowScriptTest, AFlowThatPingsItselfLeavesTheEventLoopGoing) {
  Start(
      "while true do PostMessage(CreateNamedMessage(3, 'ping')) WaitForMessage() pings = (pings or 0) + 1 "
      "end");
  // That these calls return at all is the main check: each delivery makes the flow post the next
  // message, so the supply never runs out by itself.
  Send(TEvent::kEventIdle);
  Send(TEvent::kEventIdle);
  EXPECT_NE(Global("pings"), "nil");
}

TEST_F(WindowScriptTest, WaitWithNilEndsAtTheNextPassAndWithoutArgumentOnlyOnAMessage) {
  // An explicit nil and no argument are different waits: the first ends at the next pass and gives
  // back no values at all, not even a nil, while the second outlasts the passes until a message
  // comes.
  Start("count = select('#', HandleGetMessage(nil)); HandleGetMessage(); done = true");
  Pass();
  EXPECT_EQ(Global("count"), "0");
  Pass();
  Pass();
  EXPECT_EQ(Global("done"), "nil");
  Send(TMessage::kButtonPress, "wake");
  EXPECT_EQ(Global("done"), "true");
}

// The flow's waits without a delay (as DoMainWindow's) end at whatever pass comes next: they give the
// event loop no reason to wake, except a command that the coroutine queued for itself while it ran.
TEST_F(WindowScriptTest, AWaitForTheNextPassLetsTheEventLoopSleepUnlessACommandIsQueued) {
  hmLua::RegisterGlobal(
      L, "QueueCommand", +[]() {
        auto* script = static_cast<TWindowScript*>(TWindowManager::GetInstance()->GetScript());
        lua_State* state = script->GetState();
        EXPECT_EQ(luaL_dostring(state, "return function() ran = (ran or 0) + 1 end"), 0);
        TLuaFunction command(state);
        // The handle is a local and goes when this function returns, yet the command runs in a
        // later pass, so the script has to keep its own hold on the function.
        script->OnMessage(nullptr, &command);
      });
  Start("QueueCommand(); QueueCommand(); while true do WaitForMessage(gDelay) end");
  // An idle wait of 0 asks for another pass at once, as two commands are queued. Each pass runs
  // one; when both are done the wait is kNotDue and the flow no longer keeps the loop awake.
  EXPECT_EQ(mScript->GetIdleWait(), 0u);
  Pass();
  EXPECT_EQ(Global("ran"), "1");  // one command a wait
  EXPECT_EQ(mScript->GetIdleWait(), 0u);
  Pass();
  EXPECT_EQ(Global("ran"), "2");
  EXPECT_EQ(mScript->GetIdleWait(), TTask::kNotDue);
  Pass();  // a pass that comes for another reason resumes it all the same
  EXPECT_EQ(mScript->GetIdleWait(), TTask::kNotDue);

  // A wait with a time.
  EXPECT_EQ(Run("gDelay = 300"), "");
  // The wait in progress began while gDelay was nil. This pass ends it, and the loop then waits
  // again with 300.
  Pass();
  EXPECT_EQ(mScript->GetIdleWait(), 300u);
}

TEST_F(WindowScriptTest, CommandWhileWaitingRunsInsideAndTheScriptWaitsAgain) {
  Start("WaitForCloseMessage('never')");
  // While the flow waits, code from outside runs inside its coroutine, which is why
  // coroutine.running() gives a value here. The flow must still be waiting afterwards.
  EXPECT_EQ(Run("inside = coroutine.running() ~= nil"), "");
  EXPECT_EQ(Global("inside"), "true");
  EXPECT_TRUE(mScript->CoroutineActive());
  auto command = Function("function() ran = true end");
  EXPECT_TRUE(mScript->OnMessage(nullptr, command.get()));
  EXPECT_EQ(Global("ran"), "true");
  EXPECT_TRUE(mScript->CoroutineActive());
}

TEST_F(WindowScriptTest, YieldRunsACommandAndKeepsTheMessage) {
  Start("Yield(); after = true; kept = WaitForMessage().name");
  auto command = Function("function() ran = true end");
  // The message and the command arrive in one call. The command runs and ends the Yield(), which
  // does not use the message up: it is still there for the WaitForMessage() that follows.
  EXPECT_TRUE(mScript->OnMessage(std::make_unique<TMessage>(3, "kept", nullptr), command.get()));
  EXPECT_EQ(Global("ran"), "true");
  EXPECT_EQ(Global("after"), "true");
  EXPECT_EQ(Global("kept"), "kept");
}

TEST_F(WindowScriptTest, DoModalReturnsTheNameOfTheCloseButton) {
  WriteScript("scripts/dialog.lua", kDialog);
  Start("result = DoModal('scripts/dialog.lua')");
  ASSERT_NE(Find("ok"), nullptr);
  Click(Find("ok"));
  EXPECT_EQ(Global("result"), "ok");
  // The global that carried the button's name is cleared, so a later dialog does not start with an
  // old result.
  EXPECT_EQ(Global("gReturnValue"), "nil");
  EXPECT_EQ(Manager()->GetTopModalWindow(), mScreen);
}

TEST_F(WindowScriptTest, PauseEndsOnAKeyAndKeepsOtherMessages) {
  Start("Pause(500, true); done = true; other = WaitForMessage().name");
  // A button message does not end the pause, and neither does a pass after 100 of the 500 ms. The
  // key message does, and the button message is then still there for the next wait.
  Send(TMessage::kButtonPress, "other");
  mTime.Advance(100);
  Pass();
  EXPECT_EQ(Global("done"), "nil");
  Send(TMessage::kPressAnyKey, "raw:a");
  EXPECT_EQ(Global("done"), "true");
  EXPECT_EQ(Global("other"), "other");
}

TEST_F(WindowScriptTest, FailedFlowIsReportedAndTheNextDoModalWorks) {
  WriteScript("scripts/dialog.lua", kDialog);
  Run("function LuaErrorMessage(message) reported = message end");
  Start("WaitForMessage(); local broken = nil; broken.field = 1");
  testing::internal::CaptureStderr();
  // Resumes the flow, which fails on indexing nil. The error goes both to stderr and to the
  // script's own LuaErrorMessage().
  Send(TMessage::kButtonPress, "go");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("lua_resume ERROR"));
  EXPECT_THAT(Global("reported"), HasSubstr("attempt to index local 'broken'"));
  // Messages no longer pile up for a flow that is gone.
  for (int i = 0; i < 3; ++i) Send(TMessage::kButtonPress, "lost");
  EXPECT_EQ(Run("assert(table.getn(gMessageQueue) == 0)"), "");

  // Run() returns while DoModal() is still waiting, without an error; result is set only once the
  // button is clicked.
  EXPECT_EQ(Run("result = DoModal('scripts/dialog.lua')"), "");
  Click(Find("ok"));
  EXPECT_EQ(Global("result"), "ok");
}

TEST_F(WindowScriptTest, DescriptionsAreReadOnTheCallersThread) {
  const int mainTop = lua_gettop(L);
  // GenericCreate() is called from a coroutine inside the flow, so its table lies on that thread's
  // stack and not on the main one. The main stack must also end at the height it began with.
  Start(
      "PushModal('nested'); coroutine.wrap(function() GenericCreate({ typename = 'Window', name = 'deep',"
      " x = 5, y = 6, w = 7, h = 8 }) end)(); PopWindow(); WaitForMessage()");
  ASSERT_NE(Find("deep"), nullptr);
  EXPECT_EQ(Find("deep")->GetRect(), TRect(5, 6, 12, 14));
  EXPECT_EQ(lua_gettop(L), mainTop);
}

// Pokes a global of the test when asked.
class PokedWindow : public TWindow {
 public:
  void Poke() { ++mPokes; }
  int mPokes = 0;
};

TEST_F(WindowScriptTest, GlobalsOfADestroyedWindowDoNothingWhereverTheyWereKept) {
  auto* old = new PokedWindow;
  auto* newer = new PokedWindow;
  mScreen->AdoptChild(old, true);
  mScreen->AdoptChild(newer, true);
  hmLua::PushFunction(L, old, &PokedWindow::Poke);
  mScript->BindWindowGlobal(old, "Poke");
  hmLua::PushFunction(L, old, &PokedWindow::Poke);
  mScript->BindWindowGlobal(old, "Other");
  EXPECT_EQ(Run("kept = Poke; Poke(); Other()"), "");
  EXPECT_EQ(old->mPokes, 2);
  hmLua::PushFunction(L, newer, &PokedWindow::Poke);
  mScript->BindWindowGlobal(newer, "Other");
  mScreen->OrphanChild(old);
  delete old;
  // Both the global and the copy kept in Lua still can be called, but do nothing now that their
  // window is gone. Other was bound again to newer before the deletion, so it must survive and
  // reach that window.
  EXPECT_EQ(Run("Poke(); kept(); Other()"), "");
  EXPECT_EQ(newer->mPokes, 1);
}

TEST_F(WindowScriptTest, ModalsAreCountedAndNamedByTheirId) {
  EXPECT_EQ(Run("assert(GetWindowDepth() == 1); id = PushModal('dialog'); assert(GetWindowDepth() == 2)"),
            "");
  const str id = Manager()->GetTopModalWindow()->GetWindowIdText();
  EXPECT_EQ(id.length(), 8u);
  EXPECT_EQ(Global("id"), id.c_str());
  EXPECT_EQ(Run("PopModal(id); assert(GetWindowDepth() == 1)"), "");
  EXPECT_EQ(Run("DisplaySplash(nil, nil, 100)"), "");
  EXPECT_STREQ(Manager()->GetTopModalWindow()->GetName().c_str(), "DisplaySplash");
}

TEST_F(WindowScriptTest, OperationsOnNamedWindows) {
  WriteScript("scripts/dialog.lua", kDialog);
  Run("PushModal('first'); ReadFile('scripts/dialog.lua'); PushModal('second'); "
      "ReadFile('scripts/dialog.lua')");
  TWindow* top = Find("ok");
  TModalWindow* first = *std::next(Manager()->GetModalStack().begin());
  auto* below = TWindow::GetCast<TestButton>(first->GetChildWindow("panel", 1)->GetChildWindow("ok", 1));
  ASSERT_NE(below, top);
  EXPECT_EQ(Run("assert(GetLabel('ok') == 'OK'); assert(GetLabel('panel') == "
                "'panel_is_not_a_TText_window_or_TButton')"
                "assert(GetLabel('gone') == 'gone_is_not_found')"
                "SetLabel('ok', 'Fine'); assert(GetLabel('ok') == 'Fine')"
                "SetButtonToggleState('ok', true); assert(GetButtonToggleState('ok'))"
                "assert(EnableWindow('ok', false) and not EnableWindow('gone', false))"
                "SetCommand('ok', function() end); SetPosition('panel', kCenter, 5)"),
            "");
  // Both buttons named ok end up switched on, the one in the covered modal window as well as the
  // one on top.
  EXPECT_TRUE(below->mOn);
  auto* button = TWindow::GetCast<TestButton>(top);
  EXPECT_TRUE(button->mOn);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_EQ(button->mLeaves, 1);
  EXPECT_NE(button->mCommand, nullptr);
  // SetPosition() takes encoded positions too: the middle of 800 is 400, less half the panel's
  // width of 200.
  EXPECT_EQ(Find("panel")->GetRect().left, 400 - 100);
  EXPECT_EQ(Find("panel")->GetRect().top, 5);
}

class CrossSellWidgets : public TestWidgets {
 public:
  int GetXSellWindowClassId() const override { return TWindow::ClassId(); }
};

TEST_F(WindowScriptTest, AttachingRegistersTheCrossSellWindow) {
  EXPECT_EQ(Global("XSellWindow"), "nil");
  auto* script = new TWindowScript(nullptr, std::make_unique<CrossSellWidgets>());
  Manager()->AttachWindowScript(script);
  // The new script has its own Lua state, so the global is looked up there. A result of 0 from
  // rfind means that the text begins with "function".
  EXPECT_EQ(LuaGlobalText(script->GetState(), "XSellWindow").rfind("function", 0), 0u);
}

}  // namespace
