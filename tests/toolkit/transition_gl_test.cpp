#include <gtest/gtest.h>

#include <string>

#include "support/casename.h"
#include "toolkit/transition/crossfade.h"
#include "toolkit/transition/overlay.h"
#include "toolkit/transition/transitionmanager.h"
#include "toolkit/window/window.h"
#include "toolkitfixture.h"

namespace {

constexpr uint32_t kBlack = 0x000000FF, kRed = 0xFF0000FF, kBlue = 0x0000FFFF;
constexpr uint32_t kSettableFlags = 0xFF00;

// A blue screen below and a red dialog of 400 x 300 on top of it, with a transition manager.
class GLTransitionTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    mTransitions = RTransitionManager::CreateTransitionManager();
    ASSERT_EQ(BuildIn(mLower, "RWindow { name = 'blue', w = 800, h = 600, bgcolor = { 0, 0, 1, 1 } }"), "");
    ASSERT_EQ(BuildIn(mPanel, "RWindow { name = 'red', w = 400, h = 300, bgcolor = { 1, 0, 0, 1 } }"), "");
  }
  void TearDown() override {
    RTransitionManager::DeleteTransitionManager();
    GLToolkitFixture::TearDown();
  }

  // Starts the transition and draws its first frame, which counts no time.
  void Start(int type) {
    mTransitions->DoTransition(type, "");
    Frame(16, 100, 100);
  }
  // The pixel at (x, y) of the modal stack with the running transition over it, drawn that much later.
  TColor32 Frame(uint32_t milliseconds, int x, int y) {
    mTime.Advance(milliseconds);
    BeginFrame(kBlack);
    mTransitions->GetCurrent()->DoDraw(TWindow::kDrawNormal);
    const TColor32 pixel = Pixel(x, y);
    EndFrame();
    return pixel;
  }
  uint32_t SettableFlags(TWindow* window) { return window->GetFlags() & kSettableFlags; }

  RTransitionManager* mTransitions = nullptr;
};

struct FadeCase {
  const char* name;
  int type;
  uint32_t quarterWay;  // the red dialog a quarter of the way through the fade
};

class GLColorFadeTest : public GLTransitionTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(GLColorFadeTest, TheColourCoversTheScreenByTheFadesProgress) {
  Start(GetParam().type);
  EXPECT_TRUE(Near(OpaqueOf(Frame(125, 100, 100)), Rgba(GetParam().quarterWay), 3));
  EXPECT_FALSE(mTransitions->GetCurrent()->IsDone());
  Frame(375, 100, 100);
  EXPECT_TRUE(mTransitions->GetCurrent()->IsDone());
}

INSTANTIATE_TEST_SUITE_P(GLFades, GLColorFadeTest,
                         testing::Values(FadeCase{"BlackIn", TMessage::kTransitionBlackIn, 0xBF0000FF},
                                         FadeCase{"BlackOut", TMessage::kTransitionBlackOut, 0x400000FF},
                                         FadeCase{"WhiteIn", TMessage::kTransitionWhiteIn, 0xFF4040FF},
                                         FadeCase{"WhiteOut", TMessage::kTransitionWhiteOut, 0xFFBFBFFF}),
                         NameOfCase());

TEST_F(GLTransitionTest, ACrossFadeOutShowsTheMixOfBothScreensHalfWay) {
  Manager()->PostWindowMessage(new TMessage(TMessage::kTransitionCrossFadeOut, "", nullptr));
  Manager()->DispatchMessages();
  ASSERT_NE(mTransitions->GetCurrent(), nullptr);
  // The dialog is hidden at once: its picture stands in for it.
  EXPECT_EQ(SettableFlags(mDialog), 0u);
  EXPECT_TRUE(Near(Frame(16, 100, 100), Rgba(kRed)));  // the first frame, which counts no time
  EXPECT_TRUE(Near(OpaqueOf(Frame(125, 100, 100)), Rgba(0x800080FF), 3));
  EXPECT_TRUE(Near(Frame(0, 600, 400), Rgba(kBlue)));
  mDisplay.Screenshot("crossfade_half", TRect(0, 0, 800, 600));
  EXPECT_TRUE(Near(OpaqueOf(Frame(125, 100, 100)), Rgba(kBlue)));
  EXPECT_TRUE(mTransitions->GetCurrent()->IsDone());
  EXPECT_EQ(SettableFlags(mDialog), 0u);
}

TEST_F(GLTransitionTest, ACrossFadeInEndsWithTheScreenShownAgain) {
  mDialog->SetFlags(mDialog->GetFlags() | 0x1000);
  Start(TMessage::kTransitionCrossFadeIn);
  EXPECT_EQ(SettableFlags(mDialog), 0u);
  EXPECT_TRUE(Near(OpaqueOf(Frame(125, 100, 100)), Rgba(0x800080FF), 3));
  EXPECT_TRUE(Near(OpaqueOf(Frame(125, 100, 100)), Rgba(kRed)));
  EXPECT_EQ(SettableFlags(mDialog), uint32_t(TWindow::kFlagVisible));
}

TEST_F(GLTransitionTest, ANewPictureShowsTheScreenAsItIsNowAndKeepsItHidden) {
  Start(TMessage::kTransitionCrossFadeOut);
  Get<RWindow>("red")->SetBgColor(TColor(0, 1, 0, 1));
  static_cast<RCrossFade*>(mTransitions->GetCurrent())->TakePicture();
  EXPECT_EQ(SettableFlags(mDialog), 0u);
  EXPECT_TRUE(Near(Frame(0, 100, 100), Rgba(0x00FF00FF)));
}

// Between two screens nothing but the bare screen is left and no frame is shown: a fade asked for then
// still runs its course and its text, and the next one starts.
TEST_F(GLTransitionTest, AFadeOverTheBareScreenEndsAndRunsItsText) {
  Manager()->PopToScreen();
  Send(TEvent::kEventIdle);
  ASSERT_EQ(Manager()->GetTopModalWindow(), Manager()->GetScreen());
  const int shown = mDisplay.mShownFrames;
  Manager()->PostWindowMessage(new TMessage(TMessage::kTransitionBlackIn, "gRan = 'faded';", nullptr));
  Manager()->PostWindowMessage(
      new TMessage(TMessage::kTransitionBlackOut, "gRan = gRan .. ' back';", nullptr));
  // Each pass draws what is due, then runs the platform's tasks (the transitions' monitor) and the
  // texts they queued.
  for (int pass = 0; pass < 200 && Global("gRan") != "faded back"; ++pass) {
    mTime.Advance(16);
    Send(TEvent::kEventIdle);
    Pass();
    ASSERT_EQ(Run("for _, f in ipairs(gCommandQueue) do f() end; gCommandQueue = {}"), "");
  }
  EXPECT_EQ(Global("gRan"), "faded back");
  EXPECT_EQ(mTransitions->GetCurrent(), nullptr);
  EXPECT_EQ(mDisplay.mShownFrames, shown);
}

}  // namespace
