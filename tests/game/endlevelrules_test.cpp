/*
 * Checks the rules behind the end of a level without building its screen. The first tests call
 * pure functions that turn totals, goals and stars into review kinds. The later ones run on a
 * player's saved state, where one call records stars and progress and another counts dishes and
 * returns the achievements reached. That state lives on through a test, so each case sets the
 * counters it depends on before it calls.
 */
#include "game/level/endlevel.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "game/achievement/achievementmanager.h"
#include "settingsfixture.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"

namespace {

using A = RAchievementManager;

// The cases pin both sides of each threshold as a share of the goal. 36/40 is 0.9 and gives 5
// stars, 35/40 gives 4; 28/40 is 0.7 and gives 4, 27/40 gives 3; 16/40 is 0.4 and gives 3, 15/40
// gives 2; 6/40 is 0.15 and gives 2, 5/40 gives 1. A goal of 0 must not divide: any stars give 5,
// none give 1.
TEST(EndLevelRules, ReviewStarsFollowTheTotalAgainstTheGoal) {
  const struct {
    int total, goal, stars;
  } cases[] = {
      {30, 40, 4}, {36, 40, 5}, {35, 40, 4}, {28, 40, 4}, {27, 40, 3}, {16, 40, 3}, {15, 40, 2},
      {6, 40, 2},  {5, 40, 1},  {0, 40, 1},  {50, 40, 5}, {5, 0, 5},   {0, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(REndLevel::GetReviewStars(c.total, c.goal), c.stars) << c.total << "/" << c.goal;
}

// The review's words agree with the result: a lost level never gets a winner's review, however near it
// came, and a won one always does.
TEST(EndLevelRules, TheReviewsKindFollowsTheResultThenTheTotalAgainstTheGoal) {
  // Meeting the goal is tested before any share, so 0 of 0 is a winner's review here although
  // GetReviewStars gives it 1 star. 11/12 is about 0.92 and a near miss; 10/12 is about 0.83 and
  // falls to 4_star.
  const struct {
    int total, goal;
    const char* kind;
  } cases[] = {
      {12, 12, "5_star"},    {50, 40, "5_star"},    {0, 0, "5_star"},   {5, 0, "5_star"},
      {11, 12, "near_miss"}, {36, 40, "near_miss"}, {10, 12, "4_star"}, {28, 40, "4_star"},
      {27, 40, "3_star"},    {16, 40, "3_star"},    {15, 40, "2_star"}, {6, 40, "2_star"},
      {5, 40, "1_star"},     {0, 40, "1_star"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(REndLevel::GetReviewKind(c.total, c.goal), c.kind) << c.total << "/" << c.goal;
}

// Four stars or more read as best and two or fewer as worst. The slot then limits the word: the
// best slot turns worst into average, and the worst slot turns best into average. With neither
// flag set the stars decide alone.
TEST(EndLevelRules, AGoodDishInTheWorstSlotAndABadOneInTheBestAreReviewedAsAverage) {
  const struct {
    unsigned stars;
    bool best, worst;
    const char* kind;
  } cases[] = {
      {6, true, false, "best"},    {4, true, false, "best"},    {3, true, false, "average"},
      {2, true, false, "average"}, {1, true, false, "average"}, {6, false, true, "average"},
      {4, false, true, "average"}, {3, false, true, "average"}, {2, false, true, "worst"},
      {0, false, true, "worst"},   {5, false, false, "best"},   {1, false, false, "worst"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(REndLevel::GetRecipeReviewKind(c.stars, c.best, c.worst), c.kind)
        << c.stars << c.best << c.worst;
}

class EndLevelSaves : public SettingsTest {
 protected:
  // Creates the settings before each test body, since State() goes through the TSettings instance.
  EndLevelSaves() { Create(); }
  RState* State() { return TSettings::GetInstance()->GetState(); }
  int Int(const char* key) { return State()->GetIntBlock(key)->GetValue(); }
  void SetInt(const char* key, int value) { State()->GetIntBlock(key)->SetValue(value); }
  // The pairs are written type first, but RScore takes the stars first, so the two swap places
  // here.
  static std::list<RScore> Dishes(std::initializer_list<std::pair<int, int>> typeAndStars) {
    std::list<RScore> scores;
    for (const auto& [type, stars] : typeAndStars) scores.push_back(RScore{stars, 1.0f, type, 0});
    return scores;
  }
};

TEST_F(EndLevelSaves, StarsToSpendGrowWonOrLostAndOnlyAWinCountsTheLevel) {
  // A win sets the levels beaten to the level's own number and does not add one: winning level 16
  // with 6 beaten gives 16.
  const struct {
    bool story;
    int total, goal;
    unsigned level;
    bool won;
    int stars, beaten;
  } cases[] = {
      {true, 30, 40, 7, false, 130, 6},  // lost: the stars are earned all the same
      {true, 40, 40, 7, true, 140, 7},   // the total equal to the goal wins
      {true, 55, 40, 16, true, 155, 16}, {false, 30, 1, 7, true, 100, 6},  // a la carte records nothing
      {false, 0, 1, 7, false, 100, 6},
  };
  for (const auto& c : cases) {
    // Both counters are put back for each case, because RecordLevel writes to the same blocks
    // every time.
    SetInt("kx_numstars", 100);
    SetInt("kx_levelsbeat", 6);
    EXPECT_EQ(REndLevel::RecordLevel(State(), c.story, c.total, c.goal, c.level), c.won) << c.total;
    EXPECT_EQ(Int("kx_numstars"), c.stars) << c.total;
    EXPECT_EQ(Int("kx_levelsbeat"), c.beaten) << c.total;
  }
  // Without a state nothing can be recorded, but the result is still worked out: 5 of 5 is won.
  EXPECT_TRUE(REndLevel::RecordLevel(nullptr, true, 5, 5, 1));
}

TEST_F(EndLevelSaves, EachLadderAwardsOnlyTheHighestRungReached) {
  // A six-star dish counts on both ladders, a five-star one only on the first. From 8 and 3, two
  // sixes and a five give 11 and 5, which passes the rungs at 10 and at 5. Dish types run from 0
  // to 74, so -1 and 75 count nowhere. Levels 15, 30 and 45 end the three kitchens.
  const struct {
    const char* what;
    int five, six;
    std::list<RScore> dishes;
    unsigned level;
    int fiveAfter, sixAfter;
    std::vector<int> awarded;
  } cases[] = {
      {"nothing yet", 0, 0, Dishes({{3, 4}, {4, 3}}), 2, 0, 0, {}},
      {"the first five-star dish", 0, 0, Dishes({{3, 5}}), 2, 1, 0, {A::eStars5x1}},
      {"five perfect dishes at once",
       0,
       0,
       Dishes({{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}),
       2,
       5,
       5,
       {A::eStars5x1, A::ePerfect5}},
      {"past two rungs in one level",
       8,
       3,
       Dishes({{1, 6}, {2, 6}, {3, 5}}),
       2,
       11,
       5,
       {A::eStars5x10, A::ePerfect5}},
      {"the top rungs", 199, 49, Dishes({{7, 6}}), 2, 200, 50, {A::eStars5x200, A::ePerfect50}},
      {"a skip's entry is no dish", 0, 0, Dishes({{-1, 6}, {75, 5}}), 2, 0, 0, {}},
      {"the last Italian level", 20, 0, Dishes({}), 15, 20, 0, {A::eStars5x20, A::ePassedItalian}},
      {"the last Asian level",
       50,
       10,
       Dishes({}),
       30,
       50,
       10,
       {A::eStars5x50, A::ePerfect10, A::ePassedAsian}},
      {"the last level, the cook master never used",
       0,
       0,
       Dishes({}),
       45,
       0,
       0,
       {A::ePassedFrench, A::eNoCookMaster}},
  };
  for (const auto& c : cases) {
    SetInt("kx_a_num5", c.five);
    SetInt("kx_a_num6", c.six);
    // The rung follows from the count reached, not from the change: 20 with no new dish still
    // returns eStars5x20. The vector is compared in order, five-star ladder, six-star ladder, then
    // kitchen.
    const std::vector<int> awarded = REndLevel::CountDishes(State(), c.dishes, c.level);
    EXPECT_EQ(awarded, c.awarded) << c.what;
    EXPECT_EQ(Int("kx_a_num5"), c.fiveAfter) << c.what;
    EXPECT_EQ(Int("kx_a_num6"), c.sixAfter) << c.what;
  }
}

TEST_F(EndLevelSaves, EveryDishAtFiveStarsOnceEarnsItsAchievementAndTheCookMasterBlocksOne) {
  VBinaryBlock* unique = State()->GetBinaryBlock("kx_a_unique");
  // Marks types 0 to 73 as done, leaving 74 as the single dish still open.
  unique->Set(1, 0, 74);
  // A dish under 5 stars, and a type outside the dishes, count nowhere.
  EXPECT_TRUE(REndLevel::CountDishes(State(), Dishes({{74, 4}, {80, 6}}), 3).empty());
  EXPECT_EQ(Int("kx_a_num6"), 0);
  EXPECT_EQ(unique->Get(74), 0);
  const std::vector<int> all = REndLevel::CountDishes(State(), Dishes({{74, 5}}), 3);
  // Only the first entry is compared, because the new five-star dish also moves the ladder count
  // and can add a rung of its own.
  EXPECT_EQ(all.front(), A::eAllDishesFiveStars);
  EXPECT_EQ(unique->Get(74), 1);

  State()->GetBoolBlock("kx_a_usedcookmaster")->SetValue(true);
  // Clearing the counters and then the per-dish marks removes the other awards, so the result
  // shows just the kitchen passed, without eNoCookMaster.
  SetInt("kx_a_num5", 0);
  SetInt("kx_a_num6", 0);
  unique->Set(0, 0, 75);
  EXPECT_EQ(REndLevel::CountDishes(State(), Dishes({}), 45), std::vector<int>{A::ePassedFrench});
}

}  // namespace
