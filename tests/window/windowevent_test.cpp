/*
 * Checks which windows receive an input event, in what order and with which coordinates. Probe
 * windows log each handler call and stop an event only if its type is in mTakes, so the log shows
 * the whole route from the first window up to the modal one. A recording message listener adds a
 * line when a message is posted. Take returns the log and empties it, so each expectation covers
 * only what happened since the previous Take.
 */
#include <gtest/gtest.h>

#include "support/windowfixture.h"

namespace {

// A screen at (100, 50) holding, from the back: "back" (0, 0, 200, 200) with a child "inner"
// (50, 50, 100, 100), and "front" (40, 40, 140, 140) in front of it.
class EventRoutingTest : public WindowFixture {
 protected:
  void SetUp() override {
    mScreen = Push("screen", TRect(100, 50, 500, 350));
    mBack = Child(mScreen, "back", TRect(0, 0, 200, 200));
    mInner = Child(mBack, "inner", TRect(50, 50, 100, 100));
    mFront = Child(mScreen, "front", TRect(40, 40, 140, 140));
    Manager()->AdoptMessageListener(new Recorder(&mLog));
    // Drops what pushing and adopting logged, so that the tests start with an empty log.
    Take();
  }

  ProbeModal* mScreen = nullptr;
  ProbeWindow* mBack = nullptr;
  ProbeWindow* mInner = nullptr;
  ProbeWindow* mFront = nullptr;
};

// 150 - 100 - 40 = 10 across and 100 - 50 - 40 = 10 down. front has no click-focus flag, so the
// focus goes up to the modal window although front took the click.
TEST_F(EventRoutingTest, TheWindowUnderThePointerGetsTheClickInItsOwnCoordinates) {
  mFront->mTakes = {TEvent::kEventMouseDown};
  Send(TEvent::kEventMouseDown, 150, 100);
  EXPECT_EQ(Take(), (ProbeLog{"front:down 10,10", "screen:focus"}));
}

TEST_F(EventRoutingTest, AnUnhandledClickMovesToTheDeepestWindowBehindThenUpToTheModal) {
  mInner->mTakes = {TEvent::kEventMouseMove};
  // The point is (60, 60) in the screen, so it lies in front at (20, 20), in back at (60, 60) and
  // in inner at (10, 10). inner comes before its parent back because the search behind front goes
  // to the deepest window.
  Send(TEvent::kEventMouseMove, 160, 110);
  EXPECT_EQ(Take(), (ProbeLog{"front:move 20,20", "inner:move 10,10"}));

  mInner->mTakes.clear();
  Send(TEvent::kEventMouseMove, 160, 110);
  EXPECT_EQ(Take(),
            (ProbeLog{"front:move 20,20", "inner:move 10,10", "back:move 60,60", "screen:move 60,60"}));

  // Behind front but beside inner: back itself.
  Send(TEvent::kEventMouseMove, 145, 95);
  EXPECT_EQ(Take(), (ProbeLog{"front:move 5,5", "back:move 45,45", "screen:move 45,45"}));
}

TEST_F(EventRoutingTest, EachInputTypeCallsItsHandler) {
  mFront->mTakes = {TEvent::kEventMouseDown, TEvent::kEventMouseExtended, TEvent::kEventMouseUp,
                    TEvent::kEventMouseMove, TEvent::kEventMouseHover,    TEvent::kEventKeyDown,
                    TEvent::kEventKeyUp,     TEvent::kEventChar};
  // Keys follow the focus and not the pointer, so front must have it before the key rows run.
  // Mouse-down has no row, since a click also logs a focus change.
  Manager()->SetFocusWindow(mFront);
  Take();
  const std::pair<int, const char*> cases[] = {
      {TEvent::kEventMouseExtended, "front:extended 10,10"},
      {TEvent::kEventMouseUp, "front:up 10,10"},
      {TEvent::kEventMouseMove, "front:move 10,10"},
      {TEvent::kEventMouseHover, "front:hover 10,10"},
      {TEvent::kEventKeyDown, "front:keydown a"},
      {TEvent::kEventKeyUp, "front:keyup a"},
      {TEvent::kEventChar, "front:char a"},
  };
  for (const auto& [type, expected] : cases) {
    Send(type, 150, 100, type == TEvent::kEventMouseExtended ? int{TPlatform::kWheelYNegative} : int{'a'});
    EXPECT_EQ(Take(), ProbeLog{expected}) << type;
  }
}

// inner keeps its own visible flag but is skipped along with its hidden parent.
TEST_F(EventRoutingTest, HiddenWindowsBehindAreSkipped) {
  mBack->SetFlags(mBack->GetFlags() & ~TWindow::kFlagVisible);
  Send(TEvent::kEventMouseMove, 160, 110);
  EXPECT_EQ(Take(), (ProbeLog{"front:move 20,20", "screen:move 60,60"}));
}

TEST_F(EventRoutingTest, TheModalWindowTurnsUnhandledMouseUpsAndKeyDownsIntoPressAnyKey) {
  // The point falls on inner's top left corner, which counts as inside, so inner logs (0, 0).
  Send(TEvent::kEventMouseUp, 150, 100);
  EXPECT_EQ(Take(), (ProbeLog{"front:up 10,10", "inner:up 0,0", "back:up 50,50", "screen:up 50,50",
                              "listener:4 mouse:up"}));
  Send(TEvent::kEventKeyDown, 0, 0, 'Q');
  EXPECT_EQ(Take(), (ProbeLog{"screen:keydown Q", "listener:4 raw:Q"}));
  for (int type : {TEvent::kEventChar, TEvent::kEventKeyUp, TEvent::kEventMouseDown}) {
    Send(type, 600, 600, 'q');
    for (const std::string& line : Take()) EXPECT_EQ(line.find("listener"), std::string::npos) << line;
  }
  // Taken inside, nothing is posted.
  mFront->mTakes = {TEvent::kEventMouseUp};
  Send(TEvent::kEventMouseUp, 150, 100);
  EXPECT_EQ(Take(), (ProbeLog{"front:up 10,10"}));
}

TEST_F(EventRoutingTest, AClickFocusesTheNearestClickFocusWindowEvenWhenTaken) {
  mFront->mTakes = {TEvent::kEventMouseDown};
  ProbeWindow* field = Child(mFront, "field", TRect(0, 0, 10, 10));
  field->AddFlags(TWindow::kFlagClickFocus);
  // (145, 95) is (5, 5) in both front and field. The focus moves right after the first window's
  // handler and before the event travels on, so field:focus comes ahead of front:down.
  Send(TEvent::kEventMouseDown, 145, 95);
  EXPECT_EQ(Take(), (ProbeLog{"field:down 5,5", "field:focus", "front:down 5,5"}));
  EXPECT_EQ(Manager()->GetFocusWindow(), field);

  // Keys go to the focus window and up to the modal.
  Send(TEvent::kEventKeyDown, 0, 0, 'K');
  // Key events keep their point in screen coordinates, so they also visit what lies behind it.
  EXPECT_EQ(Take(), (ProbeLog{"field:keydown K", "front:keydown K", "back:keydown K", "screen:keydown K",
                              "listener:4 raw:K"}));

  // A click elsewhere gives the focus back to the screen, which passes it on to its default window.
  mScreen->SetDefaultFocus(mInner);
  // Only back lies under (10, 10), and it has no click-focus flag, so the screen is the nearest
  // window that has one.
  Send(TEvent::kEventMouseDown, 110, 60);
  EXPECT_EQ(Take(), (ProbeLog{"back:down 10,10", "screen:focus", "inner:focus", "screen:down 10,10"}));
  EXPECT_EQ(Manager()->GetFocusWindow(), mInner);
}

TEST_F(EventRoutingTest, KeysGoToTheTopModalWindowWithoutAFocusWindow) {
  Manager()->SetFocusWindow(nullptr);
  mScreen->mTakes = {TEvent::kEventKeyUp};
  Send(TEvent::kEventKeyUp, 0, 0, 'Z');
  EXPECT_EQ(Take(), (ProbeLog{"screen:keyup Z"}));
}

// Mouse-exited is silent here because no window is capturing the mouse; the capture test below
// shows it reaching listeners.
TEST_F(EventRoutingTest, EventsWithoutAWindowHandlerReachNoWindow) {
  for (int type :
       {int(TEvent::kEventIdle), int(TEvent::kEventMouseExited), int(TEvent::kEventActivate), 15, 99}) {
    Send(type, 150, 100);
    EXPECT_EQ(Take(), ProbeLog{}) << type;
  }
}

TEST_F(EventRoutingTest, AnEventNoWindowOfALooseTreeTakesIsDropped) {
  ProbeWindow loose(&mLog, "loose", TRect(0, 0, 10, 10));
  TEvent event;
  event.type = TEvent::kEventMouseUp;
  loose.HandleEvent(&event, false);
  // A posted message would be delivered by now, so the single line shows that a tree without a
  // modal window posts none.
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Take(), (ProbeLog{"loose:up 0,0"}));
}

// Listeners are called newest first, and taking the event does not keep it from the next one:
// front and inner both take moves, yet both are called. Coordinates may be negative, as 45 - 50 =
// -5 for inner.
TEST_F(EventRoutingTest, CapturingWindowsGetEveryMouseEventInsteadOfTheWindowUnderThePointer) {
  Manager()->AddMouseListener(mInner);
  Manager()->AddMouseListener(mFront);
  Manager()->AddMouseListener(mFront);  // once only
  mInner->mTakes = mFront->mTakes = {TEvent::kEventMouseMove};

  // Inside front only: inner is left first.
  Send(TEvent::kEventMouseMove, 145, 95);
  EXPECT_EQ(Take(), (ProbeLog{"front:move 5,5", "inner:leave", "inner:move -5,-5"}));

  // A listener that lets go in OnMouseLeave does not get the event.
  mFront->mOnLeave = [this] { Manager()->RemoveMouseListener(mFront); };
  Send(TEvent::kEventMouseMove, 400, 300);
  EXPECT_EQ(Take(), (ProbeLog{"front:leave", "inner:leave", "inner:move 250,200"}));

  // Mouse-exited tells every listener.
  Send(TEvent::kEventMouseExited, 0, 0);
  EXPECT_EQ(Take(), (ProbeLog{"inner:leave"}));

  // With the last listener gone, the window under the pointer gets the event again, here the bare
  // screen at (300, 250).
  Manager()->RemoveMouseListener(mInner);
  Send(TEvent::kEventMouseMove, 400, 300);
  EXPECT_EQ(Take(), (ProbeLog{"screen:move 300,250"}));
}

}  // namespace
