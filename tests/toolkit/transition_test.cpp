/*
 * Drives the transition manager by hand through its whole cycle. A transition handed to it runs at
 * once or waits in a queue; a draw moves its time on and may mark it done; a pass of the monitor
 * then deletes a done one, queues its Lua text in gCommandQueue and starts the next. Draws and
 * passes are therefore separate steps here, and a text shows in gRan after draw, pass and
 * RanLuaTexts, in that order. Further tests cover how transitions are asked for (messages, cuts,
 * flows) and how a bounce-off picks its window, its side and its length.
 */
#include "toolkit/transition/transitionmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/casename.h"
#include "task/tasklist.h"
#include "toolkit/transition/alphaspider.h"
#include "toolkit/transition/bounceoff.h"
#include "toolkit/transition/overlay.h"
#include "toolkit/window/bouncewindow.h"
#include "toolkitfixture.h"
#include "widget/text.h"

namespace {

// A transition that draws nothing and lasts its duration; it says when it is deleted.
class QuietTransition : public ROverlay {
 public:
  // The flag behind gone is written by the destructor, so it must outlive the transition, and also
  // the manager if that still owns the transition at the end.
  QuietTransition(const char* luaString, int32_t duration, bool* gone)
      : ROverlay(TMessage::kTransitionBlackIn, luaString), mGone(gone) {
    mDuration = duration;
  }
  ~QuietTransition() override { *mGone = true; }
  void Draw() override {
    // The base's Draw brings mRunningTime up to date, so it has to come before the check. Its
    // first call starts the clock at 0, which means a duration of 0 is done at the first frame.
    ROverlay::Draw();
    if (int32_t(mRunningTime) >= mDuration) mDone = true;
  }

 private:
  bool* mGone;
};

class TransitionTest : public ToolkitFixture {
 protected:
  // The manager exists before the recorder listens, and the closing Take() empties the log, so a
  // test sees just the messages it causes itself.
  void SetUp() override {
    ToolkitFixture::SetUp();
    mTransitions = RTransitionManager::CreateTransitionManager();
    Manager()->AdoptMessageListener(new Recorder(&mLog));
    Take();
  }
  // Some tests delete the manager themselves, so this call has to cope with none being left.
  void TearDown() override { RTransitionManager::DeleteTransitionManager(); }

  // Advances the time by that much, then runs an idle pass of the platform's tasks (the monitor).
  void PassAfter(uint32_t milliseconds) {
    mTime.Advance(milliseconds);
    Pass();
  }
  // Draws the running transition after that much time.
  void DrawAfter(uint32_t milliseconds) {
    // Needs a running transition: GetCurrent() is null between transitions and would be
    // dereferenced here.
    mTime.Advance(milliseconds);
    mTransitions->GetCurrent()->Draw();
  }
  // Runs the Lua texts of finished transitions, oldest first, and returns what they wrote to gRan.
  std::string RanLuaTexts() {
    // Emptying the queue afterwards keeps a text from running twice, while gRan keeps growing from
    // call to call. A gRan that no text has set reads as "nil".
    EXPECT_EQ(Run("for _, f in ipairs(gCommandQueue) do f() end; gCommandQueue = {}"), "");
    return Global("gRan");
  }
  bool IsOverlay(TWindow* window) {
    // The window manager draws its overlay windows; a deleted one would not come back from an orphan.
    if (!Manager()->OrphanOverlayWindow(window)) return false;
    // The probe took the window out, so it must go back in, or the manager's draw would lose the
    // overlay.
    Manager()->AdoptOverlayWindow(window);
    return true;
  }

  RTransitionManager* mTransitions = nullptr;
};

// DoTransition tells by its result whether the transition started (true) or was queued (false).
// Just the started one is an overlay of the window manager; the waiting one becomes an overlay
// when its turn comes.
TEST_F(TransitionTest, OneTransitionRunsAtATimeAndTheNextStartsItsTimeWhenFirstDrawn) {
  bool firstGone = false, secondGone = false;
  auto* first = new QuietTransition("gRan = (gRan or '') .. 'first ';", 500, &firstGone);
  auto* second = new QuietTransition("gRan = (gRan or '') .. 'second ';", 500, &secondGone);
  EXPECT_TRUE(mTransitions->DoTransition(first));
  EXPECT_FALSE(mTransitions->DoTransition(second));
  EXPECT_EQ(mTransitions->GetCurrent(), first);
  EXPECT_EQ(mTransitions->GetQueue().size(), 1u);
  EXPECT_TRUE(IsOverlay(first));
  EXPECT_FALSE(IsOverlay(second));

  // The first frame sets the clock to 0 and the second brings it to 499 of 500 ms. The pass after
  // it spares the transition although more time has gone by, because mDone is set in Draw alone.
  // One more frame is needed to end it.
  DrawAfter(16);
  DrawAfter(499);
  PassAfter(16);
  EXPECT_FALSE(firstGone);
  DrawAfter(1);
  EXPECT_TRUE(first->IsDone());
  EXPECT_EQ(RanLuaTexts(), "nil");  // the text waits for the monitor
  PassAfter(16);
  EXPECT_TRUE(firstGone);
  EXPECT_EQ(mTransitions->GetCurrent(), second);
  EXPECT_TRUE(mTransitions->GetQueue().empty());
  EXPECT_TRUE(IsOverlay(second));
  EXPECT_EQ(RanLuaTexts(), "first ");

  // A second has passed since the second transition was made: its time starts with its first frame.
  DrawAfter(16);
  EXPECT_EQ(second->GetRunningTime(), 0u);
  // 250 of 500 ms give a progress of 0.5; the 16 ms before the first frame are not counted.
  DrawAfter(250);
  EXPECT_FLOAT_EQ(second->GetProgress(), 0.5f);
  DrawAfter(250);
  PassAfter(16);
  EXPECT_TRUE(secondGone);
  EXPECT_EQ(mTransitions->GetCurrent(), nullptr);
  EXPECT_EQ(RanLuaTexts(), "first second ");
  // With no transition the monitor needs no pass: the event loop may sleep.
  EXPECT_EQ(mPlatform.GetTaskList()->GetIdleWait(), TTask::kNotDue);
}

// taken says whether the manager keeps the message for itself, in which case the listener must not
// see it.
struct MessageCase {
  const char* name;
  int type;
  bool taken;
};

class TransitionMessageTest : public TransitionTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(TransitionMessageTest, OnlyTransitionMessagesAreTaken) {
  // The message carries its Lua text as its name, which becomes the transition's text if the type
  // is one of the transitions'.
  Manager()->PostWindowMessage(new TMessage(GetParam().type, "x = 1;", nullptr));
  Manager()->DispatchMessages();
  if (GetParam().taken) {
    // An assertion that stops the test, since the next lines dereference the current transition.
    ASSERT_NE(mTransitions->GetCurrent(), nullptr);
    EXPECT_EQ(mTransitions->GetCurrent()->GetType(), GetParam().type);
    EXPECT_STREQ(mTransitions->GetCurrent()->GetLuaString().c_str(), "x = 1;");
    EXPECT_EQ(Take(), ProbeLog{});
  } else {
    EXPECT_EQ(mTransitions->GetCurrent(), nullptr);
    EXPECT_EQ(Take(), ProbeLog{"listener:" + std::to_string(GetParam().type) + " x = 1;"});
  }
}

// The cross-fades take pictures: their messages are tested where there is a display. 1000 asks for no
// transition: it goes on like any message. No type asks for a cut.
INSTANTIATE_TEST_SUITE_P(
    Types, TransitionMessageTest,
    testing::Values(MessageCase{"Zero", 0, false}, MessageCase{"BelowTheFirst", 999, false},
                    MessageCase{"None", 1000, false}, MessageCase{"BlackIn", 1001, true},
                    MessageCase{"BlackOut", 1002, true}, MessageCase{"WhiteIn", 1003, true},
                    MessageCase{"WhiteOut", 1004, true}, MessageCase{"BounceOffBack", 1007, true},
                    MessageCase{"BounceOffSideB", 1010, true}, MessageCase{"PastTheLast", 1011, false},
                    MessageCase{"OneBelowTwoThousand", 1999, false}, MessageCase{"TwoThousand", 2000, false},
                    MessageCase{"TwoThousandOne", 2001, false}, MessageCase{"FiveThousand", 5000, false}),
    NameOfCase());

// A flow's own messages of any type but the transitions' come back to it as it posted them, their names
// never run as Lua.
class TransitionFlowTest : public ToolkitFixture, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    RTransitionManager::CreateTransitionManager();
  }
  void TearDown() override { RTransitionManager::DeleteTransitionManager(); }
};

TEST_P(TransitionFlowTest, AFlowsOwnMessageComesBackUnrun) {
  // The chunk returns a function, which the script runs as its coroutine. The name posted is
  // itself valid Lua that would set gRan, so a gRan still nil at the end proves that nobody ran
  // it. WaitForMessage may come back without a message, hence the repeat.
  Run("return function()"
      "  PostMessage(CreateNamedMessage(" +
      std::to_string(GetParam()) +
      ", \"gRan = 'ran'\"))"
      "  repeat back = WaitForMessage() until back"
      "  gType, gName = back.type, back.name "
      "end");
  // The idle event dispatches the posted message and the pass resumes the coroutine, so both are
  // needed in each round. The limit of 30 rounds turns a flow that is stuck into a failure instead
  // of a hang.
  for (int i = 0; i < 30 && mScript->CoroutineActive(); ++i) {
    mTime.Advance(20);
    Send(TEvent::kEventIdle);
    Pass();
  }
  EXPECT_FALSE(mScript->CoroutineActive());
  EXPECT_EQ(Global("gType"), std::to_string(GetParam()));
  EXPECT_EQ(Global("gName"), "gRan = 'ran'");
  EXPECT_EQ(Global("gRan"), "nil");
  EXPECT_EQ(gTransitionManager->GetCurrent(), nullptr);
}

// These lie on both sides of the transitions' range, 1001 to 1010, together with its close
// neighbours 1000 and 1011.
INSTANTIATE_TEST_SUITE_P(Types, TransitionFlowTest,
                         testing::Values(0, 999, 1000, 1011, 1999, 2000, 2001, 5000));

// A cut is asked for by a call, by the engine or by the screen script, and posts no message: it takes its
// turn behind the running transition, is done once drawn, and its text then runs.
class TransitionCutTest : public TransitionTest, public testing::WithParamInterface<bool> {
 protected:
  // The parameter chooses the asker: true goes through the script's DoCut, false through the
  // static call. Long brackets let the text hold quotes unescaped, but a text with two closing
  // square brackets in a row would end there.
  void AskCut(const std::string& luaString) {
    if (GetParam()) {
      EXPECT_EQ(Run("DoCut( [[" + luaString + "]] )"), "");
    } else {
      RTransitionManager::AskCut(luaString.c_str());
    }
  }
};

TEST_P(TransitionCutTest, ACutTakesItsTurnAndRunsItsTextOnceDrawn) {
  bool fadeGone = false;
  mTransitions->DoTransition(new QuietTransition("gRan = (gRan or '') .. 'fade ';", 100, &fadeGone));
  AskCut("gRan = (gRan or '') .. 'cut'");
  // Dispatching gives any posted message its chance to reach the recorder; the empty log then
  // shows that the cut posted none.
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), ProbeLog{});
  ASSERT_EQ(mTransitions->GetQueue().size(), 1u);
  const ROverlay* cut = mTransitions->GetQueue().front();
  EXPECT_EQ(cut->GetType(), ROverlay::kNoMessage);

  // The fade's clock starts at the first frame and reaches its 100 ms at the second, so the pass
  // deletes it and brings the cut forward.
  DrawAfter(16);
  DrawAfter(100);
  PassAfter(16);
  EXPECT_TRUE(fadeGone);
  EXPECT_EQ(mTransitions->GetCurrent(), cut);
  EXPECT_TRUE(IsOverlay(mTransitions->GetCurrent()));
  PassAfter(100);
  EXPECT_EQ(mTransitions->GetCurrent(), cut) << "a cut waits for its frame";
  // One frame is enough to finish a cut, and the following pass removes it. Both texts have waited
  // in gCommandQueue until now, so they run in the order in which their transitions ended.
  DrawAfter(16);
  PassAfter(16);
  EXPECT_EQ(mTransitions->GetCurrent(), nullptr);
  EXPECT_EQ(RanLuaTexts(), "fade cut");
}

INSTANTIATE_TEST_SUITE_P(Askers, TransitionCutTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "ByTheScript" : "ByTheEngine";
                         });

// The script's DoCut outlives the manager that gave it: it reaches the manager of the moment, and without
// one it says so and nothing runs.
TEST_F(TransitionTest, ACutAskedForWithNoManagerIsToldAndRunsNothing) {
  // mTransitions dangles from here until the manager is created again below.
  RTransitionManager::DeleteTransitionManager();
  EXPECT_NE(Run("DoCut( [[gRan = 'cut']] )").find("no transition manager"), std::string::npos);
  // The engine's call has no script error to raise; that nothing was queued shows in gRan staying
  // nil.
  RTransitionManager::AskCut("gRan = 'cut'");
  EXPECT_EQ(RanLuaTexts(), "nil");
  mTransitions = RTransitionManager::CreateTransitionManager();
  EXPECT_EQ(Run("DoCut( [[gRan = 'cut']] )"), "");
  EXPECT_NE(mTransitions->GetCurrent(), nullptr);
}

// A cut's text runs whole or not at all: one holding a NUL is refused, as one too long is.
TEST_F(TransitionTest, ACutWhoseTextHoldsANulIsRefused) {
  // The doubled backslash leaves the escape to Lua, which puts the NUL into its own string. "gRan
  // = 1" fills bytes 1 to 8, so the NUL is byte 9, counted from 1.
  const std::string log = Run("DoCut( 'gRan = 1\\0 gRan = 2' )");
  EXPECT_NE(log.find("]:1: bad argument #1 to 'DoCut' (text with a NUL at byte 9, which would cut it there)"),
            std::string::npos)
      << log;
  EXPECT_TRUE(mTransitions->GetQueue().empty());
  EXPECT_EQ(mTransitions->GetCurrent(), nullptr);
}

TEST_F(TransitionTest, AScriptAskingForCutsInALoopIsRefusedWhileTheMostWait) {
  // The first cut starts at once and leaves the queue empty, so kMostWaitingCuts more are accepted
  // before the next one raises the error that ends the loop. The queue therefore holds exactly the
  // limit, with the running cut not counted.
  const std::string log = Run("for i = 1, 100000 do DoCut( 'gRan = ' .. i ) end");
  EXPECT_NE(log.find(std::to_string(RTransitionManager::kMostWaitingCuts) + " transitions wait"),
            std::string::npos)
      << log;
  EXPECT_EQ(mTransitions->GetQueue().size(), RTransitionManager::kMostWaitingCuts);
}

// With no window to send away there is no move to wait for, yet the Lua text must still run, or
// whatever the script planned next would never happen.
TEST_F(TransitionTest, ABounceOffWithoutBouncingWindowEndsAtItsFirstFrame) {
  mTransitions->DoTransition(TMessage::kTransitionBounceOffSideB, "gRan = 'bounced';");
  DrawAfter(16);
  PassAfter(16);
  EXPECT_EQ(mTransitions->GetCurrent(), nullptr);
  EXPECT_EQ(RanLuaTexts(), "bounced");
}

// An empty text must leave gRan untouched and put nothing into the queue that fails when run.
TEST_F(TransitionTest, AFadeWithoutLuaTextEndsWithNothingToRun) {
  bool gone = false;
  mTransitions->DoTransition(new QuietTransition("", 0, &gone));
  DrawAfter(16);
  PassAfter(16);
  EXPECT_TRUE(gone);
  EXPECT_EQ(RanLuaTexts(), "nil");
}

// Covers both places where a transition can be owned: the first is running and the second waits in
// the queue.
TEST_F(TransitionTest, DeletingTheManagerDeletesItsTransitionsAndStopsListening) {
  bool firstGone = false, secondGone = false;
  auto* first = new QuietTransition("", 500, &firstGone);
  mTransitions->DoTransition(first);
  mTransitions->DoTransition(new QuietTransition("", 500, &secondGone));
  RTransitionManager::DeleteTransitionManager();
  EXPECT_EQ(gTransitionManager, nullptr);
  EXPECT_TRUE(firstGone);
  EXPECT_TRUE(secondGone);
  Manager()->PostWindowMessage(new TMessage(TMessage::kTransitionBlackIn, "", nullptr));
  Manager()->DispatchMessages();
  const ProbeLog log = Take();
  // With the manager gone, a transition message goes on to the listener like any other. The last
  // entry is compared, as others may have been logged before it.
  EXPECT_EQ(log.back(), "listener:1001 ");
  PassAfter(100);  // the monitor is gone with it
}

// start is where the window came from, target where it came to rest, and away where the bounce-off
// must send it. mode counts from 0 in the order back, opposite, side A, side B.
struct BounceOffCase {
  const char* name;
  TPoint start, target;
  int mode;
  TPoint away;
};

class BounceOffTest : public TransitionTest, public testing::WithParamInterface<BounceOffCase> {};

TEST_P(BounceOffTest, TheWindowLeavesByTheWayItsModeAndItsComingSay) {
  const BounceOffCase& c = GetParam();
  auto* window = new RBounceWindow;
  mDialog->AdoptChild(window, true);
  window->SetWindowPos(c.start.x, c.start.y);
  // The 30 ticks below outlast these 300 ms, so the window has arrived before it is sent off
  // again; the assertion on its left edge makes sure of that.
  window->mBounceLength = 300;
  window->Initialize(c.target);
  Ticks(30);
  ASSERT_EQ(window->GetRect().left, c.target.x);
  // The four message types follow one another in the order of the modes, so adding the mode to the
  // first gives the matching type. Constructing the object already starts the move, with no
  // manager involved.
  RBounceOff off(TMessage::kTransitionBounceOffBack + c.mode, "", RBounceOff::EBounceOff(c.mode));
  EXPECT_EQ(off.GetBounceWindow(), window);
  EXPECT_EQ(window->mTargetPos, c.away);
  EXPECT_EQ(window->mStartPos, c.target);
  EXPECT_TRUE(window->mMoving);
}

// Opposite negates the start's coordinate and does not mirror it about the target: from x = -800
// with the target at 100 the window leaves to 800, not 1000. The sides carry the same distance
// over to the other axis, with the target's coordinate kept on the first: -800 in x becomes -800
// or 800 in y.
INSTANTIATE_TEST_SUITE_P(
    Ways, BounceOffTest,
    testing::Values(BounceOffCase{"FromLeftBack", {-800, 100}, {100, 100}, 0, {-800, 100}},
                    BounceOffCase{"FromLeftOpposite", {-800, 100}, {100, 100}, 1, {800, 100}},
                    BounceOffCase{"FromLeftSideA", {-800, 100}, {100, 100}, 2, {100, -800}},
                    BounceOffCase{"FromLeftSideB", {-800, 100}, {100, 100}, 3, {100, 800}},
                    BounceOffCase{"FromAboveBack", {200, -600}, {200, 100}, 0, {200, -600}},
                    BounceOffCase{"FromAboveOpposite", {200, -600}, {200, 100}, 1, {200, 600}},
                    BounceOffCase{"FromAboveSideA", {200, -600}, {200, 100}, 2, {600, 100}},
                    BounceOffCase{"FromAboveSideB", {200, -600}, {200, 100}, 3, {-600, 100}}),
    NameOfCase());

struct SideCase {
  const char* name;
  TPoint start;
  RBounceOff::ESide side;
};

class BounceOffSideTest : public testing::TestWithParam<SideCase> {};

TEST_P(BounceOffSideTest, TheLargerCoordinateWithItsSignNamesTheSide) {
  EXPECT_EQ(RBounceOff::SideOf(GetParam().start), GetParam().side);
}

// Above wins whenever y is negative, even for (-900, -10), and it is also the answer for ties such
// as (300, 300) and (0, 0). The smallest int is there because its magnitude does not fit an int,
// so negating it would overflow.
INSTANTIATE_TEST_SUITE_P(Starts, BounceOffSideTest,
                         testing::Values(SideCase{"Above", {0, -500}, RBounceOff::kFromAbove},
                                         SideCase{"Right", {900, 10}, RBounceOff::kFromRight},
                                         SideCase{"Below", {-10, 700}, RBounceOff::kFromBelow},
                                         SideCase{"Left", {-900, 10}, RBounceOff::kFromLeft},
                                         // Any start above the target's level counts as above.
                                         SideCase{"FarLeftAndAbove", {-900, -10}, RBounceOff::kFromAbove},
                                         SideCase{"AtTheTarget", {0, 0}, RBounceOff::kFromAbove},
                                         SideCase{"RightAndBelowAlike", {300, 300}, RBounceOff::kFromAbove},
                                         SideCase{"LeftAndAboveAlike", {-300, -300}, RBounceOff::kFromAbove},
                                         SideCase{"LeftmostInt", {INT32_MIN, 0}, RBounceOff::kFromLeft}),
                         NameOfCase());

// The plain window lies behind the others but does not bounce, so it must be passed over. Of the
// two bouncing ones the first adopted is the backmost, and the transition takes its length from
// that window's mBounceLength.
TEST_F(TransitionTest, ABounceOffSendsTheBackmostBouncingWindowAndLastsItsMove) {
  Make<RWindow>("RWindow { name = 'plain' }", "plain");
  auto* back = new RBounceWindow;
  mDialog->AdoptChild(back, true);
  auto* front = new RBounceWindow;
  mDialog->AdoptChild(front, true);
  back->mBounceLength = 320;
  back->Initialize(TPoint(0, 0));
  mTransitions->DoTransition(TMessage::kTransitionBounceOffOpposite, "gRan = 'off';");
  // The cast relies on the message type asked for above, which makes the manager create an
  // RBounceOff.
  auto* off = static_cast<RBounceOff*>(mTransitions->GetCurrent());
  EXPECT_EQ(off->GetBounceWindow(), back);
  DrawAfter(16);
  // 304 ms fall short of the 320 the move takes, so the pass keeps the transition; the next frame
  // reaches the end and the pass after it clears it.
  DrawAfter(304);
  PassAfter(16);
  EXPECT_EQ(mTransitions->GetCurrent(), off);
  DrawAfter(16);
  PassAfter(16);
  EXPECT_EQ(mTransitions->GetCurrent(), nullptr);
  EXPECT_EQ(RanLuaTexts(), "off");
}

TEST_F(TransitionTest, TheAlphaSpiderReachesEveryPictureAndTextOfASubtree) {
  RWindow* window = Make<RWindow>(
      "RWindow { name = 'w', Text { name = 't', w = 10, h = 10 },"
      "  RWindow { name = 'inner', Bitmap { name = 'b', w = 10, h = 10 }, Text { name = 'deep', w = 10, h = "
      "10 } } }",
      "w");
  // The spider starts with the window it is given, which is a picture too, and goes down through
  // inner windows to any depth: 'b' and 'deep' are two levels below 'w'.
  RAlphaSpider spider(0.25f);
  spider.Process(window);
  for (const char* name : {"w", "inner", "b"}) EXPECT_EQ(Get<TImage>(name)->GetAlpha(), 0.25f) << name;
  for (const char* name : {"t", "deep"}) EXPECT_EQ(Get<TText>(name)->GetAlpha(), 0.25f) << name;
}

}  // namespace
