// The story played headless by models of people, to hold the game's difficulty to its aims: a fair
// player wins every level and danger zone, a careless one loses some levels of every kitchen, a slow
// one loses stars to the thermometer that a quick one never loses, and timing counts in every recipe.
// Each run prints what it saw, so the tables show how the difficulty rises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/activity/activity.h"
#include "game/activity/activityscore.h"
#include "game/activity/recipe.h"
#include "game/activity/timed.h"
#include "game/dangerzone/dangerzone.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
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
  // Won before the lives ran out: a pest that the winning run's cascade lands in a slot may still cost
  // the last one.
  EXPECT_TRUE(screen.Zone()->mResult.verdict.IsWin()) << "danger zone " << zone;
}

INSTANTIATE_TEST_SUITE_P(Story, DangerZonePlayThrough, testing::Range(1, 15),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Zone" + std::to_string(info.param);
                         });

// The players: the fair one, and on the same quick hand one timing so-so and working down the bars and
// one timing carelessly.
const PlayerProfile kFair = FairPlayer(), kCasual = QuickPlayer("casual", 250, PlayerProfile::eFirstBar),
                    kCareless = QuickPlayer("careless", 500);

// The fair player's timing on a slow hand, who dawdles between activities and lets the thermometers
// drain.
PlayerProfile SlowPlayer() {
  PlayerProfile player = QuickPlayer("slow", 150);
  player.clickGapMs = 400;
  player.reachMs = 2500;
  player.dragSpeed[0] = 150;
  player.dragSpeed[1] = 250;
  player.circleSpeed[0] = 150;
  player.circleSpeed[1] = 200;
  return player;
}

// One dish as it was served: the stars its recipe gave when its final dish came (with the thermometer's
// decay, and as they would be with a full thermometer), and the stars it brought after waiting for the
// other dishes.
struct ServedDish {
  unsigned stars = 0, fullThermometerStars = 0;
  int served = 0;
};

struct LevelRun {
  bool ended = false;
  int stars = 0, goal = 0;
  std::vector<ServedDish> dishes;

  bool Won() const { return stars >= goal; }
};

// A level of the story, made as the play-through's LevelScreen makes it, played through by the player.
LevelRun PlayStoryLevel(unsigned number, const PlayerProfile& player, uint32_t seed) {
  LevelRun run;
  GamePlay play;
  LevelScreen screen(play);
  ActivityBot bot(play);
  if (!screen.MakeLevel(number)) {
    ADD_FAILURE() << "level " << number << " lacks dishes with recipes";
    return run;
  }
  RTolvash* level = screen.Open();
  if (!level) {
    ADD_FAILURE() << "level " << number << " has no level window";
    return run;
  }
  // Each recipe is looked at once, when its final dish has come.
  std::vector<const RRecipe*> recipes;
  std::set<const RRecipe*> seen;
  play.WatchTicks([&] {
    for (const RActivityBar* bar : level->mBars) {
      const RRecipe* recipe = bar ? bar->mRecipe : nullptr;
      if (!recipe || !bar->mFinalPlaced || !seen.insert(recipe).second) continue;
      recipes.push_back(recipe);
      ServedDish dish;
      dish.stars = recipe->GetStars();
      dish.fullThermometerStars = recipe->GetStars(1.0f);
      run.dishes.push_back(dish);
    }
  });
  bot.SetPlayer(player, seed);
  run.ended = bot.PlayLevel(level, 900000);
  play.WatchTicks({});
  EXPECT_TRUE(run.ended) << player.name << " did not end level " << number;
  for (size_t i = 0; i < recipes.size(); ++i)
    run.dishes[i].served = level->mScorer->GetTotalScoreOfType(recipes[i]->GetRecipeType());
  run.stars = level->mScorer->GetTotalScore();
  run.goal = RTolvash::gLevel->mGoal;
  return run;
}

// What a player's runs add up to.
struct Tally {
  int levels = 0, won = 0, dishes = 0, perfect = 0, lowered = 0;

  void Add(const LevelRun& run) {
    levels += 1;
    won += run.Won();
    for (const ServedDish& dish : run.dishes) {
      dishes += 1;
      perfect += dish.served == 6;
      lowered += dish.stars < dish.fullThermometerStars;
    }
  }
  void Print(const char* name) const {
    std::printf("%-8s won %2d of %2d levels, %3d of %3d dishes perfect, %d lowered by the thermometer\n",
                name, won, levels, perfect, dishes, lowered);
  }
};

// Seeds each player plays each level with: 1, or the number in HM_PLAYTHROUGH_SEEDS for a closer look by
// hand.
unsigned Seeds() {
  const char* seeds = std::getenv("HM_PLAYTHROUGH_SEEDS");
  return seeds && std::atoi(seeds) > 0 ? unsigned(std::atoi(seeds)) : 1;
}

// Each kitchen's fifteen levels of the story, played by the fair, the casual and the careless player. A
// row per level: the goal, the dishes, then each player's stars (a minus marks a lost level; with more
// seeds, the mean, the least and the levels won of those played).
class KitchenPlayThrough : public testing::TestWithParam<unsigned> {};

TEST_P(KitchenPlayThrough, AFairPlayerWinsEveryLevelAndACarelessOneLosesSome) {
  const unsigned first = 1 + 15 * GetParam(), seeds = Seeds();
  const PlayerProfile* players[] = {&kFair, &kCasual, &kCareless};
  Tally tallies[3];
  // The fair player's stars over the goal per dish, in the kitchen's first and last five levels.
  double earlyMargin = 0, lateMargin = 0;
  std::printf("level goal dishes %16s %16s %16s\n", "fair", "casual", "careless");
  for (unsigned number = first; number < first + 15; ++number) {
    std::string row;
    int goal = 0;
    size_t dishes = 0;
    for (int p = 0; p < 3; ++p) {
      int stars = 0, won = 0, least = 1 << 30;
      for (unsigned seed = 0; seed < seeds; ++seed) {
        const LevelRun run = PlayStoryLevel(number, *players[p], number + 1000 * seed);
        tallies[p].Add(run);
        goal = run.goal;
        dishes = run.dishes.size();
        stars += run.stars;
        least = std::min(least, run.stars);
        won += run.Won();
        if (p > 0) continue;
        EXPECT_TRUE(run.Won()) << "the fair player lost level " << number << ": " << run.stars << " of "
                               << run.goal;
        const double margin = double(run.stars - run.goal) / double(dishes ? dishes : 1);
        if (number < first + 5) earlyMargin += margin;
        if (number >= first + 10) lateMargin += margin;
      }
      char cell[32];
      if (seeds == 1)
        std::snprintf(cell, sizeof cell, " %16s", ((won ? "" : "-") + std::to_string(stars)).c_str());
      else
        std::snprintf(cell, sizeof cell, " %5.1f %3d %2d/%-2u", double(stars) / seeds, least, won, seeds);
      row += cell;
    }
    std::printf("%5u %4d %6zu%s\n", number, goal, dishes, row.c_str());
  }
  for (int p = 0; p < 3; ++p) tallies[p].Print(players[p]->name);
  EXPECT_LT(tallies[2].won, tallies[2].levels) << "the careless player won every level of the kitchen";
  EXPECT_LT(lateMargin, earlyMargin) << "the fair player's margin over the goal does not shrink";
  EXPECT_LT(2 * tallies[0].perfect, tallies[0].dishes) << "most of the fair player's dishes are perfect";
  EXPECT_EQ(tallies[0].lowered, 0) << "the thermometer cost a quick player stars";
}

std::string KitchenName(const testing::TestParamInfo<unsigned>& info) {
  static const char* const kKitchens[] = {"Italian", "Asian", "French"};
  return kKitchens[info.param];
}

INSTANTIATE_TEST_SUITE_P(Story, KitchenPlayThrough, testing::Range(0u, 3u), KitchenName);

// Every dish's recipe cooked alone on a bar (without a thermometer): on time, and by a cook who is late by
// the same amount at every timed stop and every cue. A row per dish: its stars as the lateness grows.
TEST(RecipeTimingPlayThrough, EveryRecipesStarsDependOnTiming) {
  GamePlay play;
  LevelScreen screen(play);
  ActivityBot bot(play);
  const int lateness[] = {0, 250, 500};
  std::printf("dish first level  stars on time, 250 and 500 ms late\n");
  for (int kitchen = 0; kitchen < 3; ++kitchen) {
    RRecipeTab::LoadDishes(kitchen);
    for (const RDish* dish : RRecipeTab::GetDishList(kitchen)) {
      if (dish->mXmlFile.empty()) continue;
      std::string row;
      unsigned stars[3] = {};
      for (int i = 0; i < 3; ++i) {
        CookingSandbox sandbox(play, CookingSandbox::Course{{dish->mXmlFile.c_str()}});
        PlayerProfile player;
        player.lateMs = lateness[i];
        bot.SetPlayer(player, 1);
        RActivityBar* bar = sandbox.Bar(0);
        ASSERT_TRUE(play.RunUntil(
            [&] {
              bot.CloseTutorials(sandbox.Level());
              if (RActivity* next = bot.NextActivity(sandbox.Level())) bot.Cook(next);
              return bar->mFinalPlaced;
            },
            120000))
            << "dish " << dish->mId << " did not come to its final dish";
        stars[i] = bar->mRecipe->GetStars();
        row += " " + std::to_string(stars[i]);
      }
      std::printf("%4d %11d %s\n", dish->mId, dish->mMinLevel, row.c_str());
      EXPECT_EQ(stars[0], 6u) << "dish " << dish->mId << " cooked on time is not perfect";
      EXPECT_LT(stars[2], stars[0]) << "dish " << dish->mId << "'s stars do not depend on timing";
    }
  }
}

// Every timed step of every dish's recipe left to run out, the other steps done well: it ends by itself
// scored as if stopped at its time: half at most, a failure the chef sighs at (he cheers only over 50).
TEST(RecipeTimingPlayThrough, ATimedStepLeftToRunOutFailsAndTheChefSighs) {
  GamePlay play;
  LevelScreen screen(play);
  ActivityBot bot(play);
  unsigned steps = 0;
  for (int kitchen = 0; kitchen < 3; ++kitchen) {
    RRecipeTab::LoadDishes(kitchen);
    for (const RDish* dish : RRecipeTab::GetDishList(kitchen)) {
      if (dish->mXmlFile.empty()) continue;
      CookingSandbox sandbox(play, CookingSandbox::Course{{dish->mXmlFile.c_str()}});
      RActivityBar* bar = sandbox.Bar(0);
      ASSERT_TRUE(play.RunUntil(
          [&] {
            bot.CloseTutorials(sandbox.Level());
            RActivity* next = bot.NextActivity(sandbox.Level());
            if (!next || next->mType != RActivityType::eTimed) {
              if (next) bot.Cook(next);
              return bar->mFinalPlaced;
            }
            auto* timed = static_cast<RTimed*>(next);
            const std::string step =
                "dish " + std::to_string(dish->mId) + " step " + std::to_string(timed->mId);
            EXPECT_TRUE(bot.Start(timed)) << step;
            if (!play.RunUntil([&] { return timed->mFinished; }, timed->mNeeded + 1000)) {
              ADD_FAILURE() << step << " did not end by itself";
              return true;
            }
            ++steps;
            EXPECT_LE(timed->mScore->GetScore(), 50.0f) << step;
            return false;
          },
          120000))
          << "dish " << dish->mId << " did not come to its final dish";
    }
  }
  std::printf("%u timed steps left to run out\n", steps);
  EXPECT_GT(steps, 0u);
}

// The busiest level of each kitchen, played by the fair player on a slow hand: its thermometers drain
// and cost some dishes stars.
TEST(ThermometerPlayThrough, ASlowPlayerLosesStarsToIt) {
  Tally slow;
  for (unsigned number : {15u, 30u, 45u}) slow.Add(PlayStoryLevel(number, SlowPlayer(), number));
  slow.Print("slow");
  EXPECT_GT(slow.lowered, 0);
}

}  // namespace
