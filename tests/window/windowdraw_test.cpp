#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/platformdata.h"
#include "render/gl/glapi.h"
#include "render/renderer.h"
#include "support/gltestdisplay.h"
#include "support/windowfixture.h"
#include "task/animtask.h"
#include "task/tasklist.h"
#include "window/layeredwindow.h"
#include "window/message.h"
#include "window/screen.h"

namespace {

using Drawn = std::vector<std::string>;

// The window manager drawing on a real display: the screen comes from the display set-up, frames are
// counted by a draw-pass task, and probes asked to write their Draw calls show what a frame drew.
class GLWindowDrawTest : public WindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    mScreen = new TScreen;
    mScreen->SetName("screen");
    Manager()->SetScreen(mScreen);
    // Something on the screen: while the bare screen is all there is, no frame is shown.
    mContent = Child(mScreen, "content", TRect(0, 0, 10, 10));
    CountFrames();
    mTime.Set(1000);
  }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  template <class Window>
  Window* Drawing(Window* window) {
    window->mLogDraws = true;
    return window;
  }

  // What the next frame draws.
  Drawn Frame() {
    Take();
    mTime.Advance(100);
    Manager()->InvalidateScreen();
    Send(TEvent::kEventIdle);
    return Take();
  }

  GLTestDisplay mDisplay;
  TScreen* mScreen = nullptr;
  ProbeWindow* mContent = nullptr;
};

TEST_F(GLWindowDrawTest, TheScreenTakesTheDisplaysSize) {
  EXPECT_EQ(mScreen->GetRect(), TRect(0, 0, GLTestDisplay::kWidth, GLTestDisplay::kHeight));
}

TEST_F(GLWindowDrawTest, WindowsDrawBackToFrontAndModalWindowsAboveTheirParent) {
  ProbeModal* dialog = Drawing(Push("dialog", TRect(100, 100, 300, 300)));
  Drawing(Child(mScreen, "under", TRect(0, 0, 50, 50)));
  Drawing(Child(dialog, "back", TRect(0, 0, 50, 50)));
  ProbeWindow* front = Drawing(Child(dialog, "front", TRect(0, 0, 50, 50)));
  Drawing(Child(front, "inner", TRect(0, 0, 5, 5)));
  EXPECT_EQ(Frame(), (Drawn{"under:draw", "dialog:draw", "back:draw", "front:draw", "inner:draw"}));

  // Hidden windows and those clipped away draw nothing, nor do their children.
  front->SetFlags(0);
  Drawing(Child(dialog, "outside", TRect(500, 500, 600, 600)));
  EXPECT_EQ(Frame(), (Drawn{"under:draw", "dialog:draw", "back:draw"}));
}

TEST_F(GLWindowDrawTest, NothingBelowAScreenSizedOpaqueModalWindowIsDrawn) {
  Drawing(Push("lower", TRect(0, 0, 800, 600)));
  ProbeModal* upper = Drawing(Push("upper", TRect(0, 0, 800, 600)));
  ProbeModal* dialog = Drawing(Push("dialog", TRect(10, 10, 20, 20)));
  EXPECT_EQ(Frame(), (Drawn{"lower:draw", "upper:draw", "dialog:draw"}));

  ProbeWindow* cover = Child(upper, "cover", TRect(0, 0, 800, 600));
  cover->SetFlags(cover->GetFlags() | TWindow::kFlagOpaque);
  EXPECT_EQ(Frame(), (Drawn{"upper:draw", "dialog:draw"}));

  // A hidden screen covers nothing, opaque as its windows are (a cross-fade hides the screen it pictures).
  upper->SetFlags(0);
  EXPECT_EQ(Frame(), (Drawn{"lower:draw", "dialog:draw"}));
  upper->SetFlags(TWindow::kFlagVisible);

  // An opaque modal window smaller than the screen hides nothing.
  cover->SetFlags(cover->GetFlags() & ~TWindow::kFlagOpaque);
  ProbeWindow* patch = Child(dialog, "patch", TRect(0, 0, 10, 10));
  patch->SetFlags(patch->GetFlags() | TWindow::kFlagOpaque);
  EXPECT_TRUE(dialog->GetFlags() & TWindow::kFlagOpaque);
  EXPECT_EQ(Frame(), (Drawn{"lower:draw", "upper:draw", "dialog:draw"}));

  Manager()->SetTopModalOnly(true);
  EXPECT_EQ(Frame(), (Drawn{"dialog:draw"}));
}

TEST_F(GLWindowDrawTest, ScriptsAskForTheTopModalWindowOnly) {
  auto* script = new FakeScript(&mLog);
  Manager()->AttachWindowScript(script);
  Drawing(Push("lower", TRect(0, 0, 10, 10)));
  Drawing(Push("upper", TRect(0, 0, 10, 10)));
  script->DoLuaString("SetTopModalOnly(true)");
  EXPECT_EQ(Frame(), (Drawn{"upper:draw"}));
  script->DoLuaString("SetTopModalOnly(false)");
  EXPECT_EQ(Frame(), (Drawn{"lower:draw", "upper:draw"}));
}

TEST_F(GLWindowDrawTest, PoppingAModalWindowWhileDrawingStopsTheFrame) {
  struct Closing : TWindow {
    void Draw() override { TWindowManager::GetInstance()->PopModal("top"); }
  };
  ProbeModal* middle = Drawing(Push("middle", TRect(0, 0, 100, 100)));
  auto* closing = new Closing;
  closing->SetWindowSize(10, 10);
  middle->AdoptChild(closing, true);
  ProbeModal* top = Drawing(Push("top", TRect(0, 0, 100, 100)));
  const std::string closed = std::string("middle:message 6 ") + top->GetWindowIdText().c_str();
  // The pop hands the focus back to middle on the way.
  EXPECT_EQ(Frame(), (Drawn{"middle:draw", "middle:focus"}));
  middle->OrphanChild(closing);
  delete closing;
  // The next event deletes top, whose closing message middle sees.
  EXPECT_EQ(Frame(), (Drawn{closed, "middle:draw"}));
}

// A frame cut short is never shown: the window keeps the frame before it. Its overlays draw all the same.
TEST_F(GLWindowDrawTest, AFrameCutShortByAPoppedModalWindowIsNotShown) {
  struct Closing : TWindow {
    void Draw() override { TWindowManager::GetInstance()->PopModal("top"); }
  };
  ProbeModal* middle = Push("middle", TRect(0, 0, 100, 100));
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(mDisplay.mShownFrames, 1);
  auto* closing = new Closing;
  closing->SetWindowSize(10, 10);
  middle->AdoptChild(closing, true);
  Push("top", TRect(0, 0, 100, 100));
  Manager()->AdoptOverlayWindow(Drawing(new ProbeWindow(&mLog, "overlay", TRect(0, 0, 800, 600))));
  Take();
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(mDisplay.mShownFrames, 1);
  EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "overlay:draw"), 1);
  EXPECT_TRUE(Manager()->IsInvalid()) << "the stack as it is now is drawn next";
  middle->OrphanChild(closing);
  delete closing;
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(mDisplay.mShownFrames, 2);
}

// Between two screens, while nothing but the bare screen is on the stack, frames are drawn as ever (the
// draw pass's tasks run and the overlays draw) but none is shown: the window keeps the last screen's
// frame until the next screen draws.
TEST_F(GLWindowDrawTest, WhileOnlyTheBareScreenIsLeftFramesAreDrawnButNotShown) {
  Push("first", TRect(0, 0, 800, 600));
  mScreen->OrphanChild(mContent);
  Manager()->SafeDestroyWindow(mContent);
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(mDisplay.mShownFrames, 1);
  Manager()->AdoptOverlayWindow(Drawing(new ProbeWindow(&mLog, "overlay", TRect(0, 0, 800, 600))));

  Manager()->PopModal("first");
  EXPECT_EQ(FramesAfter(12), 1);
  for (int i = 0; i < 3; ++i) {
    const int frames = mFrames;
    EXPECT_EQ(Frame(), (Drawn{"overlay:draw"}));
    EXPECT_EQ(mFrames, frames + 1) << "the draw pass's tasks ran";
  }
  EXPECT_EQ(mDisplay.mShownFrames, 1);

  Push("next", TRect(0, 0, 800, 600));
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(mDisplay.mShownFrames, 2);
  // A window put on the screen itself is something to show.
  Manager()->PopModal("next");
  Child(mScreen, "on the screen", TRect(0, 0, 10, 10));
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(mDisplay.mShownFrames, 3);
}

TEST_F(GLWindowDrawTest, ALayeredWindowDrawsOneLayerAtATime) {
  auto* layered = new TLayeredWindow(2);
  mScreen->AdoptChild(layered, true);
  layered->SetWindowSize(100, 100);
  Drawing(Child(layered, "normal", TRect(0, 0, 10, 10)));
  layered->SetCurrentLayer(1);
  Drawing(Child(layered, "pressed", TRect(0, 0, 10, 10)));
  EXPECT_EQ(Frame(), (Drawn{"pressed:draw"}));
  layered->SetCurrentLayer(0);
  EXPECT_EQ(Frame(), (Drawn{"normal:draw"}));
}

TEST_F(GLWindowDrawTest, OverlaysAreDrawnAboveTheStackNewestUndermost) {
  Drawing(Push("dialog", TRect(0, 0, 100, 100)));
  auto* older = Drawing(new ProbeWindow(&mLog, "older", TRect(0, 0, 800, 600)));
  auto* newer = Drawing(new ProbeWindow(&mLog, "newer", TRect(0, 0, 800, 600)));
  Manager()->AdoptOverlayWindow(older);
  Manager()->AdoptOverlayWindow(newer);
  EXPECT_EQ(Frame(), (Drawn{"dialog:draw", "newer:draw", "older:draw"}));
  EXPECT_TRUE(Manager()->OrphanOverlayWindow(newer));
  EXPECT_FALSE(Manager()->OrphanOverlayWindow(newer));
  delete newer;
  // Overlays take no input.
  Send(TEvent::kEventMouseDown, 50, 50);
  EXPECT_EQ(Take(), (Drawn{"dialog:down 50,50", "dialog:focus"}));
}

TEST_F(GLWindowDrawTest, TheScreenClearsTheDisplayOnlyWhileOnTop) {
  TRenderer* renderer = TRenderer::GetInstance();
  const TColor32 white(255, 255, 255, 255);
  auto drawn = [&] {
    EXPECT_TRUE(renderer->BeginDraw(false));
    mDisplay.Clear(white);
    Manager()->DrawLayer(TWindow::kDrawNormal);
    const TColor32 pixel = mDisplay.Pixel(400, 300);
    renderer->EndDraw(false);
    return pixel;
  };
  EXPECT_EQ(drawn(), TColor32(0, 0, 0, 0));
  Push("dialog", TRect(0, 0, 10, 10));
  EXPECT_EQ(drawn(), white);
}

TEST_F(GLWindowDrawTest, FramesFollowInvalidationAtMostEvery12Milliseconds) {
  int idle = 0;
  mScreen->AdoptTask(new PassCounter(TTask::kIdleContext, &idle));

  EXPECT_EQ(FramesAfter(0), 1);
  EXPECT_FALSE(Manager()->IsInvalid());
  // Nothing changed: no frame and no draw pass, but the idle pass runs.
  EXPECT_EQ(FramesAfter(100), 0);
  EXPECT_EQ(idle, 2);

  Manager()->InvalidateScreen();
  mTime.Set(2000);
  EXPECT_EQ(FramesAfter(0), 1);
  Manager()->InvalidateScreen();
  EXPECT_EQ(FramesAfter(11), 0);
  EXPECT_EQ(FramesAfter(1), 1);
  // A redraw request draws at once when the pace allows it.
  mTime.Advance(12);
  Send(TEvent::kEventRedraw);
  EXPECT_EQ(mFrames, 4);
}

TEST_F(GLWindowDrawTest, InTheBackgroundFramesAreAtLeast200MillisecondsApart) {
  mPlatform.GetPlatformData()->SetForeground(false);
  EXPECT_EQ(FramesAfter(0), 1);
  Manager()->InvalidateScreen();
  EXPECT_EQ(FramesAfter(199), 0);
  EXPECT_EQ(FramesAfter(1), 1);
  mPlatform.GetPlatformData()->SetForeground(true);
  Manager()->InvalidateScreen();
  EXPECT_EQ(FramesAfter(12), 1);
}

TEST_F(GLWindowDrawTest, ChangesMadeWhileDrawingAskForTheNextFrame) {
  struct Restless : TWindow {
    void Draw() override { TWindowManager::GetInstance()->InvalidateScreen(); }
  };
  struct Settling : TTask {
    bool Ready(ETaskContext context) override { return context == kDrawContext; }
    bool DoTask() override { return TWindowManager::GetInstance()->InvalidateScreen(), true; }
  };
  mPlatform.AdoptTask(new Settling);
  EXPECT_EQ(FramesAfter(0), 1);
  // What the draw pass changes is in the frame it ran for.
  EXPECT_FALSE(Manager()->IsInvalid());

  auto* restless = new Restless;
  restless->SetWindowSize(10, 10);
  mScreen->AdoptChild(restless, true);
  Manager()->InvalidateScreen();
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(FramesAfter(12), 1);
}

// How long the event loop may sleep for the window manager: until the frame the pacing allows next, the
// top modal window's next task, or at once for messages and windows waiting for deletion.
TEST_F(GLWindowDrawTest, TheIdleWaitEndsWhenAnIdleTickHasWorkHere) {
  EXPECT_EQ(FramesAfter(0), 1);
  EXPECT_EQ(Manager()->GetIdleWait(), TTask::kNotDue);

  Manager()->InvalidateScreen();
  mTime.Advance(5);
  EXPECT_EQ(Manager()->GetIdleWait(), 7u);
  mPlatform.GetPlatformData()->SetForeground(false);
  EXPECT_EQ(Manager()->GetIdleWait(), 195u);
  mPlatform.GetPlatformData()->SetForeground(true);
  mTime.Advance(7);
  EXPECT_EQ(Manager()->GetIdleWait(), 0u);
  EXPECT_EQ(FramesAfter(0), 1);

  // Only the top modal window's tasks run.
  struct Timed : TAnimTask {
    explicit Timed(uint32_t delay) { SetDelay(delay, false, true, false); }
    bool Animate() override { return true; }
  };
  mScreen->AdoptTask(new Timed(40));
  EXPECT_EQ(Manager()->GetIdleWait(), 40u);
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 10, 10));
  dialog->AdoptTask(new Timed(300));
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(Manager()->GetIdleWait(), 288u);

  Manager()->PostWindowMessage(new TMessage(3, "waiting", nullptr));
  EXPECT_EQ(Manager()->GetIdleWait(), 0u);
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Manager()->GetIdleWait(), 288u);
  ProbeWindow* gone = Child(dialog, "gone", TRect(0, 0, 10, 10));
  dialog->OrphanChild(gone);
  Manager()->SafeDestroyWindow(gone);
  EXPECT_EQ(Manager()->GetIdleWait(), 0u);
}

TEST_F(GLWindowDrawTest, DeletingQueuedWindowsAsksForAFrame) {
  EXPECT_EQ(FramesAfter(0), 1);
  ProbeWindow* gone = Child(mScreen, "gone", TRect(0, 0, 10, 10));
  mScreen->OrphanChild(gone);
  EXPECT_EQ(FramesAfter(12), 1);
  Manager()->SafeDestroyWindow(gone);
  EXPECT_EQ(FramesAfter(12), 1);
  EXPECT_EQ(FramesAfter(12), 0);
}

}  // namespace
