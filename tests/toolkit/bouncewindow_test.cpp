/*
 * Drives a window that travels from where it stands to a target along a sinc curve, and checks its
 * position tick by tick. A move starts from a Lua description, from Initialize or from
 * SetTargetPos; each tick then places the window, and the end of the move calls OnReachedTarget.
 * HookedBounce records these hooks in a list shared through gHooks, so the tests can compare their
 * order and the positions at which they fire. A tick is 16 ms, and the first tick of a move shows
 * its start, so a move of 256 ms ends on its 17th tick.
 */
#include "toolkit/window/bouncewindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/casename.h"
#include "toolkitfixture.h"

namespace {

class HookedBounce;
TWindow* HookedBounceDynamicCreate();

// A global because windows built by the script offer no way to hand them a list. Log writes
// through it unchecked, so hooks may fire only between SetUp and TearDown.
std::vector<std::string>* gHooks = nullptr;

// Writes its hooks into gHooks: "set x,y" with the position it starts from, "reached x,y" with where it
// stands.
class HookedBounce : public RBounceWindow {
  HM_CREATABLE_WINDOW(HookedBounce, RBounceWindow)

 public:
  void OnSetTarget() override {
    // The base hook runs first, so the entry shows the position it leaves behind.
    RBounceWindow::OnSetTarget();
    Log("set");
  }
  void OnReachedTarget() override {
    RBounceWindow::OnReachedTarget();
    Log("reached");
  }

 private:
  void Log(const char* what) {
    gHooks->push_back(std::string(what) + " " + std::to_string(GetRect().left) + "," +
                      std::to_string(GetRect().top));
  }
};

TWindow* HookedBounceDynamicCreate() {
  return new HookedBounce;
}

class RBounceWindowTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    gHooks = &mHooks;
    // The script finds window types by name, so this has to come before MakeBounce.
    mScript->AddWindowType("HookedBounce", HookedBounce::ClassId());
  }
  void TearDown() override { gHooks = nullptr; }

  HookedBounce* MakeBounce(const std::string& keys) {
    return Make<HookedBounce>("HookedBounce { name = 'b', w = 10, h = 10, " + keys + " }", "b");
  }
  // A window at (x, y) made in code, not yet moving.
  HookedBounce* NewBounce(int x, int y) {
    auto* window = new HookedBounce;
    mPanel->AdoptChild(window, true);
    window->SetWindowPos(x, y);
    return window;
  }
  // Hands over the entries and leaves the list empty, so each call returns only what happened
  // since the one before.
  std::vector<std::string> TakeHooks() { return std::exchange(mHooks, {}); }
  TPoint At(TWindow* window) { return TPoint(window->GetRect().left, window->GetRect().top); }

  std::vector<std::string> mHooks;
};

struct CurveCase {
  const char* name;
  const char* keys;
  std::vector<int> xs;  // x on the ticks 0, 4, 8, 12 and 16 of a move of 256 ms from 0 to 100
};

class RBounceCurveTest : public RBounceWindowTest, public testing::WithParamInterface<CurveCase> {};

TEST_P(RBounceCurveTest, TheWindowFollowsItsCurveAndEndsOnTheTarget) {
  HookedBounce* window =
      MakeBounce("targetposx = 100, targetposy = 0, bouncelen = 256, " + std::string(GetParam().keys));
  std::vector<int> xs;
  // This tick only starts the clock, at 0 ms; each group of four below adds 64 ms.
  Ticks(1);
  for (int quarter = 0; quarter < 4; ++quarter) {
    xs.push_back(window->GetRect().left);
    Ticks(4);
  }
  xs.push_back(window->GetRect().left);
  EXPECT_EQ(xs, GetParam().xs);
  EXPECT_EQ(window->GetRect().top, 0);
  // There is no "set" entry: a target that comes from the description does not call OnSetTarget,
  // unlike one given to Initialize.
  EXPECT_EQ(TakeHooks(), std::vector<std::string>{"reached 100,0"});
  Ticks(10);
  EXPECT_EQ(At(window), TPoint(100, 0));
  EXPECT_TRUE(TakeHooks().empty());
}

// The numbers fit target + (start - target) * sin(v) / v, with v running from 0 to pi by default
// and the offset cut towards zero. Half-way, v is pi / 2 and the factor 0.6366, so x = 100 - 63 =
// 37. With a maximum of 3 pi the factor there is -0.2122, which gives 121, past the target.
// SincPix multiplies v by pi first, and its curve would end near 104; the last tick therefore uses
// the target itself and not the curve.
INSTANTIATE_TEST_SUITE_P(
    Curves, RBounceCurveTest,
    testing::Values(CurveCase{"Glides", "", {0, 10, 37, 70, 100}},  // glides in and slows down
                    CurveCase{"Overshoots", "funcmax = 9.424778", {0, 70, 121, 90, 100}},  // and swings back
                    CurveCase{"SincPix", "bouncefunc = 'SincPix'", {0, 75, 119, 88, 100}},
                    CurveCase{"NoRange", "funcmin = 1, funcmax = 1", {0, 0, 0, 0, 100}}),  // no curve
    NameOfCase());

TEST_F(RBounceWindowTest, BothAxesMoveTogetherFromThePlacedPosition) {
  HookedBounce* window = MakeBounce("x = 200, y = 300, targetposx = 100, targetposy = 100, bouncelen = 256");
  EXPECT_EQ(window->mStartPos, TPoint(200, 300));
  Ticks(1);
  EXPECT_EQ(At(window), TPoint(200, 300));
  Ticks(8);
  // Both axes share one factor: 100 + 63 = 163 across and 100 + 127 = 227 down.
  EXPECT_EQ(At(window), TPoint(163, 227));  // 0.6366 of the way back from the target
}

TEST_F(RBounceWindowTest, AWindowWithoutTargetStaysAndStillEndsItsMove) {
  HookedBounce* window = MakeBounce("x = 30, y = 40, bouncelen = 64");
  EXPECT_EQ(window->mTargetPos, TPoint(30, 40));
  EXPECT_FALSE(window->mMoving);
  // These four ticks stand at 0, 16, 32 and 48 ms; the fifth reaches 64 ms and ends the move.
  Ticks(4);
  EXPECT_TRUE(TakeHooks().empty());
  Ticks(1);
  EXPECT_EQ(TakeHooks(), std::vector<std::string>{"reached 30,40"});
}

TEST_F(RBounceWindowTest, AMoveOfNoLengthJumpsToTheTargetAndEndsOnTheNextTick) {
  HookedBounce* window = MakeBounce("targetposx = 50, targetposy = 60, bouncelen = 0");
  Ticks(1);
  EXPECT_EQ(At(window), TPoint(50, 60));
  EXPECT_TRUE(TakeHooks().empty());
  Ticks(1);
  EXPECT_EQ(TakeHooks(), std::vector<std::string>{"reached 50,60"});
}

TEST_F(RBounceWindowTest, TheSameTargetAgainChangesNothing) {
  HookedBounce* window = NewBounce(0, 0);
  window->Initialize(TPoint(100, 0));
  EXPECT_EQ(TakeHooks(), std::vector<std::string>{"set 0,0"});
  Ticks(5);
  window->SetTargetPos(TPoint(100, 0));
  EXPECT_TRUE(TakeHooks().empty());
  // Together with the five ticks above this reaches 512 ms. A move restarted by the repeated
  // target would have logged another "reached" and "set".
  Ticks(28);
  EXPECT_EQ(TakeHooks(), std::vector<std::string>{"reached 100,0"});
  window->SetTargetPos(TPoint(100, 0));
  EXPECT_TRUE(TakeHooks().empty());
}

TEST_F(RBounceWindowTest, ANewTargetEndsTheMoveAndStartsFromWhereTheWindowStands) {
  HookedBounce* window = NewBounce(0, 0);
  window->mBounceLength = 256;
  window->Initialize(TPoint(100, 0));
  Ticks(9);
  window->SetTargetPos(TPoint(0, 50));
  // The old move is closed where it stands, half-way at x = 37, before the new one is set.
  // OnReachedTarget therefore means that a move has ended, not that the window is on its target.
  EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"set 0,0", "reached 37,0", "set 37,0"}));
  EXPECT_EQ(window->mStartPos, TPoint(37, 0));
  Ticks(1);
  EXPECT_EQ(At(window), TPoint(37, 0));  // the first tick of a move shows its start
  Ticks(16);
  EXPECT_EQ(At(window), TPoint(0, 50));
  EXPECT_EQ(TakeHooks(), std::vector<std::string>{"reached 0,50"});
  EXPECT_FALSE(window->mMoving);
}

TEST_F(RBounceWindowTest, ItIsAnImageButNotAToolkitWindow) {
  HookedBounce* window = MakeBounce("");
  TWindow* plain = window;
  EXPECT_EQ(TWindow::GetCast<RBounceWindow>(plain), window);
  EXPECT_EQ(TWindow::GetCast<TImage>(plain), window);
  EXPECT_EQ(TWindow::GetCast<RWindow>(plain), nullptr);
  EXPECT_STREQ(Make<RBounceWindow>("RBounceWindow { name = 'plain' }", "plain")->GetTypeName(),
               "RBounceWindow");
}

struct FunctionName {
  const char* name;
  const char* text;
  int function;
};

class RBounceFunctionNameTest : public testing::TestWithParam<FunctionName> {};

// Case is ignored but the spelling must match: a space inside the word, an empty text or an
// unknown name falls back to curve 0.
TEST_P(RBounceFunctionNameTest, OnlySincPixInAnyCaseSelectsTheSecondCurve) {
  EXPECT_EQ(RBounceWindow::StringToFunction(GetParam().text), GetParam().function);
}

INSTANTIATE_TEST_SUITE_P(Names, RBounceFunctionNameTest,
                         testing::Values(FunctionName{"Sincx", "sincx", 0},
                                         FunctionName{"Sincpix", "sincpix", 1},
                                         FunctionName{"Capitals", "SINCPIX", 1},
                                         FunctionName{"TwoWords", "sinc pix", 0},
                                         FunctionName{"Empty", "", 0}, FunctionName{"Cosine", "cosine", 0}),
                         NameOfCase());

}  // namespace
