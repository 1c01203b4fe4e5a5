#include <gtest/gtest.h>

#include "cookingfixture.h"
#include "game/activity/animrule.h"
#include "game/activity/complex.h"
#include "game/activity/simpleaction.h"

namespace {

class ComplexTest : public CookingTest {
 protected:
  // A complex activity of 1000 ms with steps of the kinds and windows given.
  RComplex* CookSteps(const std::string& steps) {
    Cook("<action type=\"complex\"><id>1</id><needed>1000</needed>" + steps + "</action>");
    mPlay.Run(600);
    return Placed<RComplex>(1);
  }
  static std::string Step(const char* type, int a, int b, int needed = 1, int maxGesture = 0) {
    return std::string("<simple><type>") + type + "</type><progressa>" + std::to_string(a) +
           "</progressa><progressb>" + std::to_string(b) + "</progressb><needed>" + std::to_string(needed) +
           "</needed><maxgesture>" + std::to_string(maxGesture) + "</maxgesture></simple>";
  }
};

// Half for timing (the middle of the window is best, 11 % of half the window on either side is free),
// half for the gesture.
TEST_F(ComplexTest, StepScoresTable) {
  const struct {
    int a, b;
    unsigned progress;
    float gesture, score;
  } cases[] = {
      {40, 60, 50, 100, 100},   {40, 60, 45, 100, 80.5f}, {40, 60, 41, 100, 60.5f},
      {40, 60, 40, 100, 50},    {40, 60, 61, 0, 0.5f},    {40, 60, 50, 50, 75},
      {40, 60, 55, 100, 80.5f}, {0, 100, 50, 100, 100},   {40, 40, 40, 100, 0},
  };
  for (const auto& c : cases) {
    mSandbox.reset();
    RComplex* complex = CookSteps(Step("click", c.a, c.b));
    complex->mProgress = c.progress * 10;
    complex->mCurrent = complex->mSimpleActions.front();
    complex->ScoreCurrentAction(c.gesture);
    ASSERT_EQ(complex->mScore->mScores.size(), 1u);
    EXPECT_NEAR(complex->mScore->mScores.back(), c.score, 0.01) << c.a << "-" << c.b << " at " << c.progress;
  }
}

TEST_F(ComplexTest, TheBotDoesEveryKindOfStepInTime) {
  RComplex* complex = CookSteps(Step("click", 5, 25) + Step("northsouth", 30, 50, 60, 60) +
                                Step("circleleft", 55, 75, 18) + Step("westeast", 80, 98, 70));
  mBot.CookComplex(complex);
  std::vector<float> scores(complex->mScore->mScores.begin(), complex->mScore->mScores.end());
  ASSERT_EQ(scores.size(), 4u);
  for (float score : scores) EXPECT_GE(score, 95) << "each step at its middle with its whole gesture";
  mPlay.RunUntil([&] { return complex->mFinished; }, 1000);
  EXPECT_TRUE(complex->mFinished) << "it ends when its time runs out";
  EXPECT_GE(complex->mScore->GetScore(), 95);
}

TEST_F(ComplexTest, StepsNotDoneAreMissedAndTheActivityEndsWithItsTime) {
  RComplex* complex = CookSteps(Step("click", 10, 30) + Step("eastwest", 40, 60, 50, 50));
  mBot.Click(complex, 1);
  mPlay.RunUntil([&] { return complex->mFinished; }, 2000);
  EXPECT_TRUE(complex->mFinished);
  EXPECT_EQ(complex->mProgress, 1000u);
  ASSERT_EQ(complex->mScore->mScores.size(), 2u);
  for (float score : complex->mScore->mScores) EXPECT_LT(score, 2);
  EXPECT_TRUE(complex->mSimpleActions.empty());
}

TEST_F(ComplexTest, OverlappingWindowsOpenInFileOrder) {
  RComplex* complex = CookSteps(Step("click", 20, 60) + Step("click", 30, 70));
  RSimpleAction* first = complex->mSimpleActions.front();
  RSimpleAction* second = complex->mSimpleActions.back();
  mBot.Click(complex, 1);
  mPlay.RunUntil([&] { return complex->GetProgress() >= 40; }, 2000);
  EXPECT_EQ(complex->mCurrent, first);
  mBot.Click(complex, 1);
  EXPECT_EQ(complex->mScore->mScores.size(), 1u);
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(complex->mCurrent, second);
}

// A left drag is limited by "needed", the other drags by "maxgesture".
TEST_F(ComplexTest, DragLimits) {
  RComplex* complex = CookSteps(Step("westeast", 10, 40, 30, 5) + Step("northsouth", 50, 80, 30, 5));
  mBot.Click(complex, 1);
  mPlay.RunUntil([&] { return complex->GetProgress() >= 25; }, 2000);
  RSimpleAction* left = complex->mCurrent;
  mBot.Drag(complex, RActivity::eWestEast, 30);
  EXPECT_EQ(complex->mEngine->mMaxGesture, 30);
  EXPECT_EQ(complex->mScore->mScores.size(), 1u);
  EXPECT_NE(complex->mCurrent, left);
  mPlay.RunUntil([&] { return complex->GetProgress() >= 65; }, 2000);
  RSimpleAction* up = complex->mCurrent;
  ASSERT_NE(up, nullptr);
  mPlay.Press(ActivityBot::Centre(complex));
  for (int y = 1; y <= 30; ++y)
    mPlay.Move(TPoint(ActivityBot::Centre(complex).x, ActivityBot::Centre(complex).y - y));
  EXPECT_EQ(up->mProgress, 5u) << "maxgesture";
  mPlay.Release(ActivityBot::Centre(complex));
  EXPECT_NEAR(complex->mScore->mScores.back(), (100 + 100 * 5.0f / 30) / 2, 1);
}

TEST_F(ComplexTest, QualityCountsStepsStillToComeAsFull) {
  RComplex* complex = CookSteps(Step("click", 10, 20) + Step("click", 30, 40) + Step("click", 50, 60));
  EXPECT_EQ(complex->GetQuality(), 100u);
  complex->mScore->mScores = {80, 60};
  delete complex->mSimpleActions.front();
  complex->mSimpleActions.pop_front();
  delete complex->mSimpleActions.front();
  complex->mSimpleActions.pop_front();
  EXPECT_EQ(complex->GetQuality(), 80u);
  delete complex->mSimpleActions.front();
  complex->mSimpleActions.pop_front();
  EXPECT_FLOAT_EQ(complex->mScore->GetScore(), 70) << "the base is not counted";
}

TEST_F(ComplexTest, NoScoredStepScoresZero) {
  RComplex* complex = CookSteps(Step("click", 10, 20));
  complex->mScore->mScores.clear();
  EXPECT_EQ(complex->mScore->GetScore(), 0);
}

// Spent before any step is scored, the cook master finishes the activity as a perfect one; spent later,
// the steps scored so far make its score.
TEST_F(ComplexTest, TheCookMasterFinishesItAsAPerfectOneBeforeAnyStepIsScored) {
  RComplex* complex = CookSteps(Step("click", 10, 20) + Step("click", 60, 80));
  mSandbox->Level()->mCookMasterArmed = true;
  mBot.Click(complex, 1);
  EXPECT_TRUE(complex->mFinished);
  EXPECT_FLOAT_EQ(complex->mScore->GetScore(), 100);
  ASSERT_TRUE(RunUntilRemoved(1));
  EXPECT_EQ(Recipe()->mScores, (std::list<float>{100}));

  mSandbox.reset();
  complex = CookSteps(Step("click", 0, 100) + Step("click", 60, 80));
  mBot.Click(complex, 1);
  mPlay.RunUntil([&] { return complex->GetProgress() >= 25; }, 2000);
  mBot.Click(complex, 1);
  ASSERT_EQ(complex->mScore->mScores.size(), 1u);
  const float first = complex->mScore->mScores.front();
  mSandbox->Level()->mCookMasterArmed = true;
  mBot.Click(complex, 1);
  EXPECT_TRUE(complex->mFinished);
  EXPECT_FLOAT_EQ(complex->mScore->GetScore(), first);
}

TEST_F(ComplexTest, AStepsRulesStartWhenItOpensAndStopWhenItIsDone) {
  Cook(
      "<action type=\"complex\"><id>1</id><needed>1000</needed><simple><type>eastwest</type>"
      "<progressa>20</progressa><progressb>60</progressb><needed>40</needed><maxgesture>40</maxgesture>"
      "<anim type=\"static\"><file>anims/pan</file></anim><autoenable>anims/pan</autoenable>"
      "<autofinish>anims/pan</autofinish></simple></action>");
  mPlay.Run(600);
  auto* complex = Placed<RComplex>(1);
  RAnimRule* rule = complex->mAnimRules.front();
  EXPECT_FALSE(rule->mEnabled);
  mBot.Click(complex, 1);
  mPlay.RunUntil([&] { return complex->mCurrent; }, 1000);
  EXPECT_TRUE(rule->mEnabled) << "autoenable";
  RSimpleAction* step = complex->mCurrent;
  mPlay.Press(ActivityBot::Centre(complex));
  for (int x = 2; x <= 40; x += 2)
    mPlay.Move(TPoint(ActivityBot::Centre(complex).x + x, ActivityBot::Centre(complex).y));
  EXPECT_EQ(step->mProgress, 40u);
  mPlay.Run(GamePlay::kTick);
  EXPECT_FALSE(rule->mEnabled) << "autofinish";
  mPlay.Release(ActivityBot::Centre(complex));
}

}  // namespace
