/*
 * Drives the window manager with sent events and a clock that the tests advance by hand. The probe
 * windows and the fake script write what happens to them into one log; Take() hands it over and
 * empties it, so a test calls Take() before a step to drop the lines of its setup. Posted messages
 * and deletions wait for a later event, which is why many checks follow a Send(). The modal stack
 * is listed from the top down, with the screen last. The last tests cover a manager without a
 * script, its shutdown and the pace of frames.
 */
#include "window/windowmanager.h"

#include <gtest/gtest.h>

#include "render/renderer.h"
#include "support/windowfixture.h"
#include "task/tasklist.h"
#include "window/screen.h"

namespace {

using Names = std::vector<std::string>;

// Collects the names of the modal-closed messages that reach the listeners.
class ClosedMessages : public TMessageListener {
 public:
  explicit ClosedMessages(Names* closed) : mClosed(closed) {}
  // Takes the modal-closed messages and leaves the others. Their name is the id text of the closed
  // window, not the name it was given, so tests compare the list with GetWindowIdText().
  bool OnMessage(TMessage* message) override {
    if (message->GetType() != TMessage::kModalClosed) return false;
    mClosed->push_back(message->GetName().c_str());
    return true;
  }

 private:
  Names* mClosed;
};

class ModalStackTest : public WindowFixture {
 protected:
  // The script and the listener are in place before the screen, and the last Take() drops what
  // this setup logged, so a test's first Take() returns just what the test itself caused.
  void SetUp() override {
    Manager()->AttachWindowScript(new FakeScript(&mLog));
    Manager()->AdoptMessageListener(new ClosedMessages(&mClosed));
    mScreen = new TScreen;
    mScreen->SetName("screen");
    Manager()->SetScreen(mScreen);
    Take();
  }

  TScreen* mScreen = nullptr;
  Names mClosed;
};

TEST_F(ModalStackTest, TheScreenIsTheBottomSizedToTheViewport) {
  EXPECT_EQ(Manager()->GetScreen(), mScreen);
  EXPECT_EQ(Manager()->GetTopModalWindow(), mScreen);
  EXPECT_EQ(mScreen->GetParent(), nullptr);
  TRect viewport;
  TRenderer::GetInstance()->GetViewport(&viewport);
  EXPECT_EQ(mScreen->GetWindowWidth(), viewport.Width());
  EXPECT_EQ(mScreen->GetWindowHeight(), viewport.Height());
  EXPECT_TRUE(mScreen->GetFlags() & TWindow::kFlagOpaque);
}

TEST_F(ModalStackTest, PushingMakesTheWindowAChildOfTheTopAndTakesTheFocus) {
  ProbeModal* dialog = Push("dialog", TRect(10, 20, 110, 70));
  EXPECT_EQ(NamesOf(Manager()->GetModalStack()), (Names{"dialog", "screen"}));
  EXPECT_EQ(dialog->GetParent(), mScreen);
  EXPECT_EQ(Manager()->GetFocusWindow(), dialog);
  EXPECT_EQ(Take(), (Names{"dialog:focus", "script:modal dialog"}));
  // A window with a size keeps its size and place.
  EXPECT_EQ(dialog->GetRect(), TRect(10, 20, 110, 70));

  // A window without a width takes the size of the one below.
  ProbeModal* full = Push("full", TRect(5, 5, 5, 5));
  // The window below is 100 wide and 50 high; the corner 5,5 stays, so the far corner is 5 + 100
  // and 5 + 50.
  EXPECT_EQ(full->GetRect(), TRect(5, 5, 105, 55));

  // A modal window is drawn by the manager, not by its parent, yet belongs to its tree.
  EXPECT_EQ(mScreen->GetChildWindow("full", -1), full);
}

TEST_F(ModalStackTest, PushingPausesTheClockBelowAndPoppingRunsItAgain) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  mTime.Advance(100);
  EXPECT_EQ(dialog->GetClock()->GetTime(), 100u);
  ProbeModal* top = Push("top", TRect(0, 0, 10, 10));
  mTime.Advance(50);
  EXPECT_EQ(dialog->GetClock()->GetTime(), 100u);
  EXPECT_EQ(top->GetClock()->GetTime(), 50u);
  Manager()->PopModal("top");
  mTime.Advance(30);
  EXPECT_EQ(dialog->GetClock()->GetTime(), 130u);
}

TEST_F(ModalStackTest, PoppingGivesTheFocusBackToTheNewTopAndItsDefaultWindow) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 100, 100));
  ProbeWindow* field = Child(dialog, "field", TRect(0, 0, 10, 10));
  dialog->SetDefaultFocus(field);
  Push("top", TRect(0, 0, 10, 10));
  Take();
  Manager()->PopModal("top");
  EXPECT_EQ(Manager()->GetFocusWindow(), field);
  // The pop tells the script first, then focuses the dialog, which passes the focus on to its
  // default window; hence two focus lines.
  EXPECT_EQ(Take(), (Names{"script:modal dialog", "dialog:focus", "field:focus"}));
}

TEST_F(ModalStackTest, PopModalClosesDownToTheWindowNamedTopFirst) {
  ProbeModal* a = Push("a", TRect(0, 0, 10, 10));
  ProbeModal* b = Push("b", TRect(0, 0, 10, 10));
  ProbeModal* c = Push("c", TRect(0, 0, 10, 10));
  // The id texts are read while the windows live: after the pop they are deleted at the next
  // event, and the pointers must not be used from then on. The order is top first, as they close.
  const Names ids = {c->GetWindowIdText().c_str(), b->GetWindowIdText().c_str(),
                     a->GetWindowIdText().c_str()};
  Manager()->PopModal("a");
  EXPECT_EQ(NamesOf(Manager()->GetModalStack()), (Names{"screen"}));
  // Each posts its closed message when it is deleted, at the start of the next event.
  EXPECT_EQ(mClosed, Names{});
  Send(TEvent::kEventIdle);
  EXPECT_EQ(mClosed, ids);
}

TEST_F(ModalStackTest, PopModalByIdAndOfTheUpperOfTwoNamesakes) {
  ProbeModal* lower = Push("twin", TRect(0, 0, 10, 10));
  Push("twin", TRect(0, 0, 10, 10));
  // Both windows answer to the name, and the upper one is taken. The id text then names the
  // remaining window without doubt.
  Manager()->PopModal("twin");
  EXPECT_EQ(Manager()->GetTopModalWindow(), lower);
  Manager()->PopModal(lower->GetWindowIdText());
  EXPECT_EQ(Manager()->GetTopModalWindow(), mScreen);
}

// A close posted for "dialog" while "top" covered it; "notice" pushed before it was delivered.
TEST_F(ModalStackTest, ACloseTakesNoWindowPushedAfterItWasPosted) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  ProbeModal* top = Push("top", TRect(0, 0, 10, 10));
  const Names ids = {top->GetWindowIdText().c_str(), dialog->GetWindowIdText().c_str()};
  auto* close = new TMessage(TMessage::kCloseWindow, dialog->GetWindowIdText(), nullptr);
  // The message carries the number of pushes made so far. On delivery, windows pushed after that
  // count was taken are passed over, so the close takes top and dialog but leaves notice.
  close->SetPushesBefore(Manager()->GetPushCount());
  Manager()->PostWindowMessage(close);
  // Named as the close names a window: pushed after it was posted, it is not the one named.
  auto* late = new TMessage(TMessage::kCloseWindow, "notice", nullptr);
  late->SetPushesBefore(Manager()->GetPushCount());
  Manager()->PostWindowMessage(late);
  ProbeModal* notice = Push("notice", TRect(0, 0, 10, 10));
  Take();
  Send(TEvent::kEventIdle);
  EXPECT_EQ(NamesOf(Manager()->GetModalStack()), (Names{"notice", "screen"}));
  EXPECT_EQ(notice->GetParent(), mScreen);
  // The top stays: its focus, its script parent and its clock; the screen's clock stays paused.
  EXPECT_EQ(Take(), (Names{"notice:message 1 " + ids[1], "notice:message 1 notice"}));
  EXPECT_EQ(Manager()->GetFocusWindow(), notice);
  mTime.Advance(10);
  EXPECT_EQ(notice->GetClock()->GetTime(), 10u);
  EXPECT_EQ(mScreen->GetClock()->GetTime(), 0u);
  // The first event delivered the closes, but the two windows were then only waiting to be
  // deleted; this one deletes them, and that brings their closed messages.
  Send(TEvent::kEventIdle);
  EXPECT_EQ(mClosed, ids);
  Manager()->PopModal("notice");
  EXPECT_EQ(NamesOf(Manager()->GetModalStack()), (Names{"screen"}));
}

// A window pushed over "dialog" stays on top when a close posted earlier takes "dialog" from under it.
TEST_F(ModalStackTest, AWindowWhoseParentGoesKeepsItsPlaceOnTheScreen) {
  Push("dialog", TRect(100, 50, 300, 250));
  const uint64_t before = Manager()->GetPushCount();
  ProbeModal* notice = Push("notice", TRect(10, 10, 60, 40));
  notice->mTakes = {TEvent::kEventMouseDown};
  Manager()->PopModal("dialog", before);
  EXPECT_EQ(NamesOf(Manager()->GetModalStack()), (Names{"notice", "screen"}));
  EXPECT_EQ(notice->GetParent(), mScreen);
  // Rectangles are relative to the parent. The dialog's corner 100,50 is added when notice moves
  // to the screen: 10 + 100 = 110 and 10 + 50 = 60, with the size 50 x 30 unchanged, so nothing
  // moves on the display.
  EXPECT_EQ(notice->GetRect(), TRect(110, 60, 160, 90));
  Take();
  // A click where it was drawn still reaches it.
  Send(TEvent::kEventMouseDown, 115, 65);
  EXPECT_EQ(Take(), (Names{"notice:down 5,5", "notice:focus"}));
}

TEST_F(ModalStackTest, PopModalOfAnUnknownNamePopsNothingButStartsTheTopClock) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  dialog->GetClock()->Pause();
  mTime.Advance(10);
  Manager()->PopModal("nobody");
  EXPECT_EQ(Manager()->GetTopModalWindow(), dialog);
  mTime.Advance(10);
  EXPECT_EQ(dialog->GetClock()->GetTime(), 10u);
}

TEST_F(ModalStackTest, TheScreenIsNeverPopped) {
  Push("dialog", TRect(0, 0, 10, 10));
  Manager()->PopModal("screen");
  Manager()->PopModal(mScreen->GetWindowIdText());
  EXPECT_EQ(NamesOf(Manager()->GetModalStack()), (Names{"dialog", "screen"}));
  Manager()->PopModal("dialog");
  Manager()->PopModal("screen");
  EXPECT_EQ(Manager()->GetScreen(), mScreen);
  // Events still reach the screen.
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Manager()->GetTopModalWindow(), mScreen);
}

TEST_F(ModalStackTest, WindowsOfAPoppedModalAreToldChildrenFirst) {
  // Writes its name down when told that its modal window was popped. The list is checked without
  // an event in between, as the call comes during the pop and not with the later deletion.
  struct Told : TWindow {
    Told(Names* told, const char* name) : mTold(told) { SetName(name); }
    void OnParentModalPopped() override { mTold->push_back(GetName().c_str()); }
    Names* mTold;
  };
  Names told;
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  auto* outer = new Told(&told, "outer");
  dialog->AdoptChild(outer, true);
  outer->AdoptChild(new Told(&told, "inner"), true);
  Manager()->PopModal("dialog");
  EXPECT_EQ(told, (Names{"inner", "outer"}));
}

TEST_F(ModalStackTest, PushingWhileAWindowCapturesTheMouseEndsTheCapture) {
  ProbeWindow* button = Child(mScreen, "button", TRect(0, 0, 10, 10));
  Manager()->AddMouseListener(button);
  Take();
  Push("dialog", TRect(0, 0, 10, 10));
  // The push logs other lines as well, so only the first is checked: the button that had the
  // capture is told that the mouse left before the dialog is announced.
  EXPECT_EQ(Take().front(), "button:leave");
  Send(TEvent::kEventMouseMove, 5, 5);
  EXPECT_EQ(Take(), (Names{"dialog:move 5,5"}));
}

TEST_F(ModalStackTest, EventsRunTheTopModalTasksOnly) {
  int below = 0;
  int above = 0;
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  mScreen->AdoptTask(new PassCounter(TTask::kIdleContext, &below));
  dialog->AdoptTask(new PassCounter(TTask::kIdleContext, &above));
  Send(TEvent::kEventIdle);
  Send(TEvent::kEventMouseMove, 1, 1);
  EXPECT_EQ(below, 0);
  // The counters are for the idle context, so the mouse move adds nothing; the screen's task does
  // not run at all while dialog covers it.
  EXPECT_EQ(above, 1);
}

class Animated : public TWindow {
 public:
  bool OnTaskAnimate() override { return ++mTicks < mLimit; }
  int mTicks = 0;
  int mLimit = 100;
};

TEST_F(ModalStackTest, WindowAnimationsRunOnTheirModalClockAndPauseWhileCovered) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  auto* animated = new Animated;
  dialog->AdoptChild(animated, true);
  animated->StartWindowAnimation(16, true, true, false);
  ASSERT_NE(animated->GetWindowAnim(), nullptr);
  EXPECT_EQ(animated->GetWindowAnim(), animated->GetWindowAnim());
  mTime.Advance(16);
  Send(TEvent::kEventIdle);
  EXPECT_EQ(animated->mTicks, 1);

  Push("cover", TRect(0, 0, 10, 10));
  // These 100 ms are more than six periods of 16 ms, but the animation follows the clock of
  // dialog, which is paused under cover. After the pop it still needs 16 ms more for its second
  // tick.
  mTime.Advance(100);
  Send(TEvent::kEventIdle);
  Manager()->PopModal("cover");
  Send(TEvent::kEventIdle);
  EXPECT_EQ(animated->mTicks, 1);
  mTime.Advance(16);
  Send(TEvent::kEventIdle);
  EXPECT_EQ(animated->mTicks, 2);

  // Stopping detaches the task; the window may go while its task still exists.
  animated->StopWindowAnimation();
  mTime.Advance(16);
  Send(TEvent::kEventIdle);
  EXPECT_EQ(animated->mTicks, 2);
  // Started again so that a task is live when the window goes. The idle events below must get by
  // without the window, even though its next tick would be due.
  animated->StartWindowAnimation(16, true, true, false);
  dialog->OrphanChild(animated);
  Manager()->SafeDestroyWindow(animated);
  mTime.Advance(16);
  Send(TEvent::kEventIdle);
  Send(TEvent::kEventIdle);

  // A window outside every modal window has no animation.
  TWindow loose;
  EXPECT_EQ(loose.GetWindowAnim(), nullptr);
  loose.StartWindowAnimation(16, true, true, false);
}

TEST_F(ModalStackTest, DestroyedWindowsLiveUntilTheNextEventExceptOfType2) {
  bool gone = false;
  auto* watched = new WatchedWindow(&gone);
  mScreen->AdoptChild(watched, true);
  // The window holds both the focus and the mouse capture when it is queued, so its deletion has
  // to clear each of them.
  Manager()->SetFocusWindow(watched);
  Manager()->AddMouseListener(watched);
  mScreen->OrphanChild(watched);
  Manager()->SafeDestroyWindow(watched);
  Manager()->SafeDestroyWindow(watched);  // queued once
  EXPECT_FALSE(gone);
  Send(2);
  EXPECT_FALSE(gone);
  Send(TEvent::kEventActivate, 0, 0, 1);
  EXPECT_TRUE(gone);
  EXPECT_EQ(Manager()->GetFocusWindow(), nullptr);
  // The capture went with it.
  Send(TEvent::kEventMouseMove, 1, 1);
}

TEST_F(ModalStackTest, ADestroyedDefaultFocusWindowIsForgotten) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  ProbeWindow* field = Child(dialog, "field", TRect(0, 0, 1, 1));
  dialog->SetDefaultFocus(field);
  EXPECT_EQ(Manager()->GetFocusWindow(), field);
  dialog->OrphanChild(field);
  Manager()->SafeDestroyWindow(field);
  Send(TEvent::kEventIdle);
  // Deletion clears the dialog's default window and the manager's focus. The focus does not fall
  // back to the dialog.
  EXPECT_EQ(dialog->GetDefaultFocus(), nullptr);
  EXPECT_EQ(Manager()->GetFocusWindow(), nullptr);
}

TEST_F(ModalStackTest, FocusAndTheDefaultFocusWindow) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  ProbeWindow* field = Child(dialog, "field", TRect(0, 0, 1, 1));
  Take();
  // Without a default window the modal window keeps the focus.
  Manager()->SetFocusWindow(dialog);
  EXPECT_EQ(Manager()->GetFocusWindow(), dialog);
  dialog->SetDefaultFocus(field);
  EXPECT_EQ(Manager()->GetFocusWindow(), field);
  Manager()->SetFocusWindow(dialog);
  EXPECT_EQ(Manager()->GetFocusWindow(), field);
  EXPECT_EQ(Take(), (Names{"dialog:focus", "field:focus", "dialog:focus", "field:focus"}));
  // Null while the modal window has the focus leaves no focus window.
  dialog->SetDefaultFocus(nullptr);
  // Field, not the dialog, has the focus here, so clearing the default window leaves the focus
  // alone. The dialog can then hold the focus itself, and clearing the default once more takes it
  // away altogether.
  EXPECT_EQ(Manager()->GetFocusWindow(), field);
  Manager()->SetFocusWindow(dialog);
  dialog->SetDefaultFocus(nullptr);
  EXPECT_EQ(Manager()->GetFocusWindow(), nullptr);
}

TEST_F(ModalStackTest, EnterSendsTheDefaultActionToTheFocusWindow) {
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  ProbeWindow* field = Child(dialog, "field", TRect(0, 0, 1, 1));
  Manager()->SetFocusWindow(field);
  Take();
  // The key goes to the focus window and then to its parent. Enter then also becomes message 2
  // with an empty name, which takes the same way up and ends at the script.
  Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
  EXPECT_EQ(Take(),
            (Names{"field:char \r", "dialog:char \r", "field:message 2 ", "dialog:message 2 ", "script:2 "}));
  // Other keys are not the modal window's.
  Send(TEvent::kEventChar, 0, 0, 'x');
  EXPECT_EQ(Take(), (Names{"field:char x", "dialog:char x"}));
}

TEST_F(ModalStackTest, TheScriptFollowsTheTopAndRunsFilesUnderAParent) {
  Push("dialog", TRect(0, 0, 10, 10));
  Manager()->PopModal("dialog");
  EXPECT_EQ(Take(), (Names{"dialog:focus", "script:modal dialog", "script:modal screen"}));
  // A run that fails still pops the parent it pushed, so the script's parent windows stay
  // balanced.
  EXPECT_FALSE(Manager()->RunScript(mScreen, "scripts/none.lua"));
  EXPECT_EQ(Take(), (Names{"script:push screen", "script:pop"}));
  EXPECT_FALSE(Manager()->EnableStringTable(true));
  EXPECT_TRUE(Manager()->EnableStringTable(false));
  Manager()->AddWindowType("Window", TWindow::ClassId());
  EXPECT_EQ(Take(), (Names{"script:type Window"}));
}

TEST(WindowManagerWithoutScriptTest, ScriptOperationsFailCleanly) {
  TPlatform platform;
  TWindowManager* manager = platform.GetWindowManager();
  EXPECT_FALSE(manager->RunScript(nullptr, "x.lua"));
  EXPECT_FALSE(manager->EnableStringTable(true));
  manager->AddWindowType("Window", TWindow::ClassId());
  // Events before the screen exists do nothing.
  TEvent event;
  event.type = TEvent::kEventIdle;
  manager->HandleEvent(&event);
}

// Each listener and overlay takes itself off the manager's list in its destructor, while the
// manager is shutting down. An entry skipped would leave alive above 0, and one deleted twice
// would bring it below. There are two of each, so a removal has a neighbour to upset.
TEST(WindowManagerShutdownTest, ListenersAndOverlaysThatLetGoWhenDeletedAreEachDeletedOnce) {
  int alive = 0;
  struct Listener : TMessageListener {
    explicit Listener(int* alive) : mAlive(alive) { ++*mAlive; }
    ~Listener() override {
      TWindowManager::GetInstance()->OrphanMessageListener(this);
      --*mAlive;
    }
    bool OnMessage(TMessage*) override { return false; }
    int* mAlive;
  };
  struct Overlay : TWindow {
    explicit Overlay(int* alive) : mAlive(alive) { ++*mAlive; }
    ~Overlay() override {
      TWindowManager::GetInstance()->OrphanOverlayWindow(this);
      --*mAlive;
    }
    int* mAlive;
  };
  {
    TPlatform platform;
    TWindowManager* manager = platform.GetWindowManager();
    for (int i = 0; i < 2; ++i) {
      manager->AdoptMessageListener(new Listener(&alive));
      manager->AdoptOverlayWindow(new Overlay(&alive));
    }
  }
  EXPECT_EQ(alive, 0);
}

// Without a display no frame can start, so every attempt leaves the screen invalid and the pace alone
// decides when the next one comes; the draw pass of the main task list shows each attempt.
class FramePacingTest : public WindowFixture {
 protected:
  void SetUp() override {
    Push("screen", TRect(0, 0, 800, 600));
    CountFrames();
    mTime.Set(1000);
  }
};

// Attempts come 12 ms apart, although each one fails. From 1000 on, 1011 is too early, 1012 is
// due, 1017 is too early, and 1024 is due again, 12 after the last; the redraw event in between
// does not put that off.
TEST_F(FramePacingTest, AFrameThatCannotStartIsTriedAgainAtTheNextChance) {
  EXPECT_EQ(FramesAfter(0), 1);
  // No display to draw on: the frame could not start, so the screen stays invalid.
  EXPECT_TRUE(Manager()->IsInvalid());
  EXPECT_EQ(FramesAfter(11), 0);
  EXPECT_EQ(FramesAfter(1), 1);
  EXPECT_EQ(FramesAfter(5), 0);
  Send(TEvent::kEventRedraw);
  EXPECT_EQ(FramesAfter(7), 1);
}

TEST_F(FramePacingTest, PacingSurvivesTheTimerWrapping) {
  // Starts 20 ms before a 32-bit timer goes back to 0. Advancing 25 brings it to 5, and the
  // unsigned difference is still 25, so a frame is due; at 10 only 5 ms have passed, at 17 it is
  // 12.
  mTime.Set((uint64_t{1} << 32) - 20);
  EXPECT_EQ(FramesAfter(0), 1);
  EXPECT_EQ(FramesAfter(25), 1);
  EXPECT_EQ(FramesAfter(5), 0);
  EXPECT_EQ(FramesAfter(7), 1);
}

}  // namespace
