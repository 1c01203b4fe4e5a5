#include <gtest/gtest.h>

#include <cstdio>

#include "game/dangerzone/dangerzone.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "support/gameplay.h"
#include "toolkit/widget/scorer.h"

namespace {

// Each danger zone of the story, played headless by a fair player: the best move it sees three times in
// four, any move otherwise, after thinking a second and a half. It reports its score against the goal.
class DangerZonePlayThrough : public testing::TestWithParam<int> {};

TEST_P(DangerZonePlayThrough, AFairPlayerWins) {
  const int zone = GetParam();
  GamePlay play;
  play.SeedRandom(uint32_t(zone));
  // The danger zone that follows the third level of its three.
  DangerZoneScreen screen(play, 3 * zone);
  ASSERT_NE(screen.Zone(), nullptr) << "danger zone " << zone;
  DangerZoneBot bot(play, screen.Zone());
  bot.PlayFairly(75, uint32_t(zone));
  ASSERT_TRUE(bot.Play(1500, 200000)) << "danger zone " << zone << " did not end";
  const RDangerZoneBoard& game = *screen.Zone()->GetGame();
  std::printf("danger zone %2d: %5d of goal %5d in %3d moves, %d lives left\n", zone, game.GetTotal(),
              game.GetGoal(), bot.GetMoves(), game.GetLives());
  EXPECT_GT(game.GetGoal(), 0);
  EXPECT_GE(game.GetTotal(), game.GetGoal()) << "danger zone " << zone;
  EXPECT_GT(game.GetLives(), 0) << "danger zone " << zone;
}

INSTANTIATE_TEST_SUITE_P(Story, DangerZonePlayThrough, testing::Range(1, 15));

// Each level of the story, cooked headless by a fair cook: every timer stopped, and every step of a
// complex activity done, off its moment by up to 150 ms either way. It reports the stars earned against
// the goal.
class LevelPlayThrough : public testing::TestWithParam<unsigned> {
 protected:
  GamePlay mPlay;
  LevelScreen mScreen{mPlay};
  ActivityBot mBot{mPlay};
};

TEST_P(LevelPlayThrough, AFairCookWins) {
  const unsigned number = GetParam();
  ASSERT_TRUE(mScreen.MakeLevel(number)) << "level " << number << " lacks dishes with recipes";
  RTolvash* level = mScreen.Open();
  ASSERT_NE(level, nullptr) << "level " << number;
  mBot.PlayFairly(150, number);
  ASSERT_TRUE(mBot.PlayLevel(level, 600000)) << "level " << number << " did not end";
  const int stars = level->mScorer->GetTotalScore(), goal = RTolvash::gLevel->mGoal;
  std::printf("level %2u: %3d stars of goal %3d\n", number, stars, goal);
  EXPECT_GE(stars, goal) << "level " << number;
}

INSTANTIATE_TEST_SUITE_P(Story, LevelPlayThrough, testing::Range(1u, 46u));

}  // namespace
