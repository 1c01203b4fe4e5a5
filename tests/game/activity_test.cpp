/*
 * Exercises cooking activities with presses, drags and passing time. The cooking tests build a
 * recipe from inline XML, fetch the placed activity by id and usually run 600 ms so that the
 * fade-in ends and presses count. They then drive it through the bot or raw mouse calls and read
 * its progress, cursor, score and alpha. A finished activity fades out and leaves the bar, and its
 * score then stands in the recipe. Time advances in 16 ms ticks, which decides where a test
 * compares exactly and where it allows slack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cookingfixture.h"
#include "game/activity/click.h"
#include "game/activity/complex.h"
#include "game/activity/cursor.h"
#include "game/activity/fadeactivity.h"
#include "game/activity/gesture.h"
#include "game/activity/simpleaction.h"
#include "game/activity/thermometer.h"
#include "game/level/level.h"
#include "render/drawspec.h"
#include "sprite/sprite.h"
#include "task/clock.h"
#include "text/textgraphic.h"
#include "widget/text.h"
#include "window/modalwindow.h"
#include "xml/stringtable.h"

namespace {

using ClickTest = CookingTest;

TEST_F(ClickTest, EveryPressCountsOneUntilNeeded) {
  Cook("<action type=\"click\"><id>1</id><needed>3</needed></action>");
  auto* click = Placed<RClick>(1);
  ASSERT_NE(click, nullptr);
  EXPECT_TRUE(click->mPlaced);
  mPlay.Run(600);  // the fade-in: no clicks meanwhile
  mBot.Click(click, 1);
  EXPECT_FLOAT_EQ(click->mCursor->GetPos(), 1.0f / 3);
  mBot.Click(click, 1);
  EXPECT_FLOAT_EQ(click->mCursor->GetPos(), 2.0f / 3);
  EXPECT_FALSE(click->mFinished);
  // The first of these two clicks brings progress to 3 of 3; the second must neither raise it to 4
  // nor add another score to the recipe.
  mBot.Click(click, 2);
  EXPECT_TRUE(click->mFinished);
  EXPECT_EQ(click->mProgress, 3u) << "the fourth press does nothing";
  EXPECT_FLOAT_EQ(click->mScore->GetScore(), 100);
  ASSERT_TRUE(RunUntilRemoved(1));
  EXPECT_EQ(Recipe()->mScores, (std::list<float>{100}));
}

TEST_F(ClickTest, PressesDuringTheFadeInAreRefused) {
  Cook("<action type=\"click\"><id>1</id><needed>3</needed></action>");
  auto* click = Placed<RClick>(1);
  mBot.Click(click, 1);
  EXPECT_EQ(click->mProgress, 0u);
  // The same click is repeated after the fade-in, so a count of 1 also shows that the early press
  // was dropped, not saved up.
  mPlay.Run(600);
  mBot.Click(click, 1);
  EXPECT_EQ(click->mProgress, 1u);
}

TEST_F(ClickTest, ActivitiesWaitForTheirRequirements) {
  Cook(
      "<action type=\"click\"><id>1</id><needed>1</needed></action>"
      "<action type=\"click\"><id>2</id><needed>1</needed></action>"
      "<action "
      "type=\"click\"><id>5</id><needed>1</needed><requires>1</requires><requires>2</requires></action>");
  EXPECT_TRUE(Placed(1) && Placed(2));
  EXPECT_EQ(Placed(5), nullptr);
  mPlay.Run(600);
  mBot.Click(Placed(1), 1);
  // Waits until 1 has left the bar, not just until it is finished. With 2 still placed, one of the
  // two requirements of 5 is open.
  ASSERT_TRUE(RunUntilRemoved(1));
  EXPECT_EQ(Placed(5), nullptr) << "still waits for 2";
  mBot.Click(Placed(2), 1);
  ASSERT_TRUE(RunUntilRemoved(2));
  EXPECT_NE(Placed(5), nullptr);
  EXPECT_EQ(Placed(99), nullptr) << "the final dish comes last";
}

using TimedTest = CookingTest;

TEST_F(TimedTest, ScoreRewardsStoppingNearTheTarget) {
  // The expected scores follow 100 - |target - progress| / needed * 100. Stopping at 2000 for a
  // target of 1500 misses by 500 of 3000, which leaves 83.333. A timer left alone ends at needed:
  // 1500 off of 3000 leaves 50, and ending at 2000 for a target of 5000 misses by 3000 of 2000 and
  // gives -50, so the score may go below zero.
  const struct {
    unsigned needed;
    int target;
    unsigned stopAt;  // 0: never stopped
    float score;
  } cases[] = {
      {3000, 1500, 1500, 100}, {3000, 1500, 2000, 83.333f}, {3000, 1500, 0, 50}, {2000, 5000, 0, -50}};
  for (const auto& c : cases) {
    mSandbox.reset();
    Cook("<action type=\"timed\"><id>1</id><needed>" + std::to_string(c.needed) + "</needed><target>" +
         std::to_string(c.target) + "</target></action>");
    auto* timed = Placed<RTimed>(1);
    mPlay.Run(600);
    if (c.stopAt) {
      mBot.Click(timed, 1);
      mPlay.Run(c.stopAt);
      mBot.Click(timed, 1);
      // The activity counts the level's ticks, 16 ms apart.
      EXPECT_NEAR(timed->mProgress, c.stopAt, GamePlay::kTick);
    } else {
      mBot.Click(timed, 1);
      // The extra 100 ms is leeway for the last ticks. 3000 is no multiple of 16: 188 ticks make
      // 3008, so the exact match below also shows that progress is capped at needed.
      mPlay.RunUntil([&] { return timed->mFinished; }, c.needed + 100);
      EXPECT_EQ(timed->mProgress, c.needed);
    }
    EXPECT_TRUE(timed->mFinished);
    // Slack for the tick grid: each millisecond between the real and the intended stop is worth
    // 100 / needed points. A stop at 1504 instead of 1500, with 3000 needed, allows 4 / 3000 * 100
    // = 0.133 points, plus 0.01 for rounding.
    const float off = float(std::abs(int(timed->mProgress) - int(c.stopAt ? c.stopAt : c.needed)));
    EXPECT_NEAR(timed->mScore->GetScore(), c.score, off / float(c.needed) * 100 + 0.01)
        << c.needed << " " << c.target << " " << c.stopAt;
  }
}

TEST_F(TimedTest, TheTimerStopsWithTheScreensClock) {
  Cook("<action type=\"timed\"><id>1</id><needed>3000</needed><target>1500</target></action>");
  auto* timed = Placed<RTimed>(1);
  mPlay.Run(600);
  mBot.Click(timed, 1);
  // 480 ms is 30 whole ticks and the 160 ms below is 10, so the last comparison can be exact.
  mPlay.Run(480);
  const unsigned progress = timed->mProgress;
  mPlay.HoldClock(true);
  mPlay.Run(1000);
  EXPECT_EQ(timed->mProgress, progress);
  mPlay.HoldClock(false);
  mPlay.Run(160);
  EXPECT_EQ(timed->mProgress, progress + 160);
}

using GestureTest = CookingTest;

TEST_F(GestureTest, DragsAndCirclesFinishAtNeeded) {
  const char* kinds[] = {"northsouth", "southnorth", "eastwest", "westeast", "circleleft", "circleright"};
  for (const char* kind : kinds) {
    mSandbox.reset();
    const bool circle = std::string(kind).find("circle") == 0;
    Cook(std::string("<action type=\"gesture\"><id>1</id><gesture>") + kind + "</gesture><needed>" +
         (circle ? "18" : "100") + "</needed><maxgesture>" + (circle ? "18" : "100") +
         "</maxgesture></action>");
    auto* gesture = Placed<RGesture>(1);
    ASSERT_NE(gesture, nullptr);
    mPlay.Run(600);
    mBot.Cook(gesture);
    EXPECT_TRUE(gesture->mFinished) << kind << " " << gesture->mProgress;
    EXPECT_FLOAT_EQ(gesture->mScore->GetScore(), 100) << kind;
    EXPECT_FLOAT_EQ(gesture->mCursor->GetPos(), 1);
  }
}

TEST_F(GestureTest, TheWrongWayCountsNothingAndTheArrowFadesAtTheFirstPress) {
  Cook(
      "<action type=\"gesture\"><id>1</id><gesture>eastwest</gesture><needed>100</needed>"
      "<maxgesture>100</maxgesture></action>");
  auto* gesture = Placed<RGesture>(1);
  mPlay.Run(600);
  EXPECT_FLOAT_EQ(gesture->mOverlay->mDrawSpec.mAlpha, 1);
  // For eastwest the counted way is toward larger x, as the release test below shows by moving
  // from x to x + 40. This drag goes the other way, yet its press is enough to fade the arrow.
  mBot.Drag(gesture, RActivity::eWestEast, 60);
  EXPECT_EQ(gesture->mProgress, 0u);
  mPlay.Run(600);
  EXPECT_FLOAT_EQ(gesture->mOverlay->mDrawSpec.mAlpha, 0);
  mBot.Drag(gesture, RActivity::eEastWest, 40);
  EXPECT_EQ(gesture->mProgress, 40u);
}

// A stir going round the wrong way brings the arrow back in red, over the activity, until it turns the
// right way; the red arrow follows the way of the circle.
TEST_F(GestureTest, AStirTheWrongWayShowsItsArrowInRedUntilItTurnsTheRightWay) {
  Cook(
      "<action type=\"gesture\"><id>1</id><gesture>circleright</gesture><needed>18</needed>"
      "<maxgesture>18</maxgesture></action>");
  auto* stir = Placed<RGesture>(1);
  mPlay.Run(600);
  EXPECT_EQ(stir->mWrongWaySign.mSprite->mDrawSpec.mFlags & TDrawSpec::kMirrorHorizontal,
            stir->mOverlay->mDrawSpec.mFlags & TDrawSpec::kMirrorHorizontal);
  const TPoint centre = ActivityBot::Centre(stir);
  // Turns an angle into a point 40 pixels from the centre. Screen y grows downward, so the sine is
  // subtracted: 90 degrees lies above the centre, and growing angles run counter-clockwise.
  auto at = [&](int degrees) {
    const double radians = degrees * 3.14159265358979 / 180;
    return TPoint(centre.x + int(std::lround(40 * std::cos(radians))),
                  centre.y - int(std::lround(40 * std::sin(radians))));
  };
  const auto alpha = [&] { return stir->mWrongWaySign.GetAlpha(stir->mClock->GetTime()); };
  EXPECT_FLOAT_EQ(alpha(), 0);
  mPlay.Press(at(0));
  // Three degrees at radius 40 are about 2 pixels of arc, enough for each rounded point to differ
  // from the one before.
  for (int degrees = 3; degrees <= 300; degrees += 3) mPlay.Move(at(degrees));  // counter-clockwise
  mPlay.Run(RWrongWaySign::kRiseTime);
  EXPECT_EQ(stir->mProgress, 0u);
  EXPECT_GT(alpha(), 0.5f) << "up while it goes the wrong way";
  // The button stays down through the change of direction, so a single press covers both the wrong
  // way and the right one.
  for (int degrees = 297; degrees >= -180; degrees -= 3) mPlay.Move(at(degrees));  // clockwise
  EXPECT_GT(stir->mProgress, 0u);
  mPlay.Run(RWrongWaySign::kFadeTime);
  EXPECT_FLOAT_EQ(alpha(), 0) << "gone once it turns the right way";
  mPlay.Release(at(-180));
}

TEST_F(GestureTest, AReleaseAfterTheFadeHasBegunLetsGoOfTheMouse) {
  Cook(
      "<action type=\"gesture\"><id>1</id><gesture>eastwest</gesture><needed>40</needed>"
      "<maxgesture>40</maxgesture></action><action type=\"click\"><id>2</id><needed>2</needed></action>");
  auto* gesture = Placed<RGesture>(1);
  auto* click = Placed<RClick>(2);
  mPlay.Run(600);
  const TPoint from = ActivityBot::Centre(gesture);
  mPlay.Press(from);
  mPlay.Move(TPoint(from.x + 40, from.y));
  ASSERT_TRUE(gesture->mFinished);
  mPlay.Run(100);  // the bar starts the fade-out before the hand lets go
  // New presses on the activity are refused from here on, but the release of a press begun earlier
  // must still arrive and clear mMouseHeld, or the click on the other activity could be lost.
  ASSERT_FALSE(mSandbox->Bar(0)->CanClickActivity(gesture));
  mPlay.Release(TPoint(from.x + 40, from.y));
  EXPECT_FALSE(gesture->mMouseHeld);
  mBot.Click(click, 1);
  EXPECT_EQ(click->mProgress, 1u) << "the next press reaches the other activity";
}

TEST_F(GestureTest, WithoutAGestureNothingCounts) {
  Cook("<action type=\"gesture\"><id>1</id><needed>100</needed><maxgesture>100</maxgesture></action>");
  auto* gesture = Placed<RGesture>(1);
  mPlay.Run(600);
  for (RActivity::EActivity kind : {RActivity::eEastWest, RActivity::eNorthSouth})
    mBot.Drag(gesture, kind, 100);
  EXPECT_EQ(gesture->mProgress, 0u);
}

using PowerupTest = CookingTest;

TEST_F(PowerupTest, SpicesTakeThePressAndRaiseTheBonus) {
  Cook("<action type=\"click\"><id>1</id><needed>3</needed></action>");
  auto* click = Placed<RClick>(1);
  mSandbox->Level()->mSpicesArmed = true;
  // While it fades in (and its bar still slides in): the power-up comes before the refusal.
  click->OnMouseDown(TPoint(10, 10));
  click->OnMouseUp(TPoint(10, 10));
  // One press spends the spices: the flag drops, the recipe gains its bonus and loses its chance
  // at perfect, and the press adds no progress. With the flag down, the later click counts as
  // usual.
  EXPECT_FALSE(mSandbox->Level()->mSpicesArmed);
  EXPECT_FLOAT_EQ(Recipe()->mBonus, 10);
  EXPECT_FALSE(Recipe()->mPerfectAllowed);
  EXPECT_EQ(click->mProgress, 0u);
  mPlay.Run(600);
  mBot.Click(click, 1);
  EXPECT_EQ(click->mProgress, 1u);
}

TEST_F(PowerupTest, TheCookMasterFinishesTheActivityAtFullScore) {
  // The target lies far from the end on purpose: running out at 3000 would score about 3.3 and
  // stopping at 0 about 96.7, so a score of 100 comes from the power-up and not from the timer.
  Cook("<action type=\"timed\"><id>1</id><needed>3000</needed><target>100</target></action>");
  auto* timed = Placed<RTimed>(1);
  mPlay.Run(600);
  mSandbox->Level()->mCookMasterArmed = true;
  mBot.Click(timed, 1);
  EXPECT_FALSE(mSandbox->Level()->mCookMasterArmed);
  EXPECT_TRUE(timed->mFinished);
  EXPECT_FALSE(timed->mStarted) << "the press went to the power-up";
  EXPECT_FLOAT_EQ(timed->mScore->GetScore(), 100);
  EXPECT_FALSE(Recipe()->mPerfectAllowed);
  ASSERT_TRUE(RunUntilRemoved(1));
  EXPECT_EQ(Recipe()->mScores, (std::list<float>{100}));
}

// From level 3 on the first click lets the thermometer drain; before, it stays full.
TEST_F(PowerupTest, TheFirstClickReleasesTheThermometerFromLevelThree) {
  for (unsigned level : {2u, 3u}) {
    mSandbox.reset();
    Cook("<action type=\"click\"><id>1</id><needed>3</needed></action>");
    RTolvash::gLevel->mNumber = level;
    auto* thermometer = new RThermometer;
    Bar()->AdoptChild(thermometer, true);
    Bar()->mThermometer = thermometer;
    // Held from the start, so that a release can be seen: the click must clear this at level 3 and
    // leave it set at level 2.
    thermometer->mHeld = true;
    mPlay.Run(600);
    mBot.Click(Placed(1), 1);
    EXPECT_EQ(thermometer->mHeld, level < 3) << level;
  }
}

using FadeTest = CookingTest;

TEST_F(FadeTest, FinishedActivitiesFadeOutOverHalfASecondOfTheScreensClock) {
  Cook(
      "<action type=\"click\"><id>1</id><needed>1</needed></action>"
      "<action type=\"click\"><id>2</id><needed>1</needed></action>");
  RActivity* activity = Placed(1);
  EXPECT_FLOAT_EQ(activity->mIconSprite->mDrawSpec.mAlpha, 0) << "fading in";
  mPlay.Run(600);
  EXPECT_FLOAT_EQ(activity->mIconSprite->mDrawSpec.mAlpha, 1);
  EXPECT_EQ(activity->mFade, nullptr);
  mBot.Click(activity, 1);
  mPlay.Run(GamePlay::kTick);  // the bar's check starts the fade
  ASSERT_NE(activity->mFade, nullptr);
  mPlay.HoldClock(true);
  mPlay.Run(1000);
  EXPECT_FLOAT_EQ(activity->mIconSprite->mDrawSpec.mAlpha, 1) << "the screen's clock is held";
  mPlay.HoldClock(false);
  // 16 ticks into a 500 ms fade. Counted from the fade's first tick this is 240 or 256 ms, an
  // alpha of 0.52 or 0.488, and the tolerance takes either.
  mPlay.Run(256);
  EXPECT_NEAR(activity->mIconSprite->mDrawSpec.mAlpha, 0.5f, 0.04f);
  EXPECT_NEAR(activity->mCursor->mBackground->mDrawSpec.mAlpha, 0.5f, 0.04f);
  // With the 16 ticks above this makes 33. The first starts the count and the other 32 last 512
  // ms, just past the 500.
  mPlay.Run(GamePlay::kTick * 17);
  EXPECT_FLOAT_EQ(activity->mIconSprite->mDrawSpec.mAlpha, 0) << "500 ms after its first tick";
  ASSERT_TRUE(RunUntilRemoved(1)) << "once faded out";
  EXPECT_EQ(Bar()->mSlots[0], Placed(2)) << "the rest is packed toward slot 0";
}

// The name of every cooking step, in every language, stands on one line beside the activity's icon.
TEST(ActivityLabel, EveryStepsNameFitsItsActivityInEveryLanguage) {
  GamePlay play;
  ASSERT_TRUE(play.Stage("fonts", "fonts/body_sans.mvec"));
  std::vector<std::string> labels;
  std::ifstream table(std::string(HM_SOURCE_DIR) + "/data/actionlabels.tsv");
  for (std::string line; std::getline(table, line);) {
    // Skips blank lines, notes and the header row. In the rows kept, the label is the text before
    // the first tab, or the whole line if there is no tab.
    if (line.empty() || line[0] == '#' || line.compare(0, 6, "label\t") == 0) continue;
    labels.push_back(line.substr(0, line.find('\t')));
  }
  // An unreadable or empty table would leave the loops below nothing to measure, and the test
  // would pass without checking a name.
  ASSERT_FALSE(labels.empty());
  for (const char* language : {"en", "fr", "it", "de", "es"}) {
    const std::string strings = std::string("strings/") + language + "/strings.xml";
    ASSERT_TRUE(play.Stage("data", strings));
    ASSERT_TRUE(play.Platform().GetStringTable()->LoadStringTable(strings.c_str()));
    for (const std::string& label : labels) {
      auto* activity = new RClick;
      activity->mNameLabel = label.c_str();
      play.Screen()->AdoptChild(activity, true);
      const TTextGraphic* text = activity->mActionText->GetTextGraphic();
      ASSERT_NE(text, nullptr);
      TRect bounds;
      text->GetTextBounds(&bounds);
      // Both conditions are needed: a name may wrap inside the width, and one that can't wrap may
      // stay on its line but run past the edge.
      EXPECT_TRUE(text->GetLineCount() == 1 && bounds.right <= activity->mActionText->GetWindowWidth())
          << language << " " << label << ": " << activity->mActionText->GetText().c_str();
      // Taken off the screen before the delete, so that the screen keeps no pointer to a freed
      // child.
      play.Screen()->OrphanChild(activity);
      delete activity;
    }
  }
}

}  // namespace
