/*
 * Tables of words pin how activity kinds and boosts are read from text, and one score object,
 * changed step by step, pins the mean it returns.
 */
#include "game/activity/activitytype.h"

#include <gtest/gtest.h>

#include "game/activity/activityscore.h"

namespace {

// Case is ignored and one leading e may be added, so eeclick is unknown; an unknown word falls
// back to eClick.
TEST(ActivityType, WordsOfTheKinds) {
  const struct {
    const char* word;
    RActivityType::EActivity type;
  } cases[] = {
      {"click", RActivityType::eClick},
      {"eclick", RActivityType::eClick},
      {"timed", RActivityType::eTimed},
      {"ETimed", RActivityType::eTimed},
      {"northsouth", RActivityType::eNorthSouth},
      {"esouthnorth", RActivityType::eSouthNorth},
      {"EastWest", RActivityType::eEastWest},
      {"westeast", RActivityType::eWestEast},
      {"circleleft", RActivityType::eCircleLeft},
      {"CIRCLERIGHT", RActivityType::eCircleRight},
      {"eCircleRight", RActivityType::eCircleRight},
      {"north", RActivityType::eClick},
      {"West", RActivityType::eClick},
      {"ewest", RActivityType::eClick},
      {"complex", RActivityType::eClick},
      {"", RActivityType::eClick},
      {"eeclick", RActivityType::eClick},
  };
  for (const auto& c : cases) EXPECT_EQ(RActivityType::StringToType(c.word), c.type) << c.word;
}

// Whole numbers from 1 to 10 give ten times their value, so 5 gives 50; a number outside that
// range or a word gives 0.
TEST(ActivityType, BoostWords) {
  const struct {
    const char* word;
    unsigned boost;
  } cases[] = {{"1", 10}, {"5", 50}, {"10", 100}, {"0", 0}, {"11", 0}, {"-3", 0}, {"five", 0}, {" 7", 70}};
  for (const auto& c : cases) EXPECT_EQ(RActivityType::StringToBoost(c.word), c.boost) << c.word;
}

TEST(ActivityScore, MeanOfTheBaseAndTheStepScores) {
  RActivityScore score;
  EXPECT_FLOAT_EQ(score.GetScore(), 100);
  // With the base the mean is (40 + 80 + 60) / 3 = 60; without it, (80 + 60) / 2 = 70.
  score.mBase = 40;
  score.mScores = {80, 60};
  EXPECT_FLOAT_EQ(score.GetScore(), 60);
  score.mIncludeBase = false;
  EXPECT_FLOAT_EQ(score.GetScore(), 70);
  score.mScores.clear();
  EXPECT_EQ(score.GetScore(), 0) << "nothing scored is 0, not a NaN";
}

}  // namespace
