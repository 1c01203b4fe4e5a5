/*
 * Cooks small scripted recipes in simulated time and checks the final dish that ends them: how its
 * stars appear, fade and reach the score. SetUp writes the pictures and recipes that Serve then
 * builds a sandbox from, so a test that changes an asset does so before calling Serve. Serve plays
 * the timed dish and hands back a pointer into the sandbox, which is good only while that sandbox
 * and the dish on its bar last. The tests then advance the clock and read the dish's fields
 * directly.
 */
#include "game/activity/finaldish.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/activity/recipe.h"
#include "game/activity/timed.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/tolvash.h"
#include "support/gameplay.h"
#include "support/gltestdisplay.h"
#include "support/imagefiles.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/widget/scorer.h"
#include "widget/image.h"

namespace {

// A timed dish on bar 0 scored by when the bot stops it (target 500 of 1000 ms: stopping at 800 scores
// 70, three stars); bar 1 holds a dish of one click that keeps the final dish waiting until it is done.
class GLFinalDishTest : public testing::Test {
 protected:
  void SetUp() override {
    mPlay.WriteAsset("gfx/scorestar.png", EncodeRgbaPng(24, 24, [](int, int) { return 0xFFD040FFu; }));
    mPlay.WriteAsset("gfx/scorestar_large.png", EncodeRgbaPng(48, 48, [](int, int) { return 0xFFD040FFu; }));
    // The ids are what Placed(bar, id) is asked for throughout: 1 is the dish to cook and 9 the
    // final dish, in both recipes.
    mPlay.WriteAsset("recipes/timed.xml",
                     "<recipe name=\"recipe_name_07\"><action type=\"timed\"><id>1</id>"
                     "<needed>1000</needed><target>500</target></action>"
                     "<action type=\"finaldish\"><id>9</id></action></recipe>");
    mPlay.WriteAsset("recipes/click.xml",
                     "<recipe name=\"recipe_name_08\"><action type=\"click\"><id>1</id>"
                     "<needed>1</needed></action>"
                     "<action type=\"finaldish\"><id>9</id></action></recipe>");
  }
  // The dish lists are static, so what the star rating test puts in them would otherwise reach
  // later tests.
  void TearDown() override { RRecipeTab::DeleteDishLists(); }

  // Cooks the timed dish, stopped at the time, and runs until its final dish is placed.
  RFinalDish* Serve(unsigned stopAt, bool otherBarWaits = true) {
    CookingSandbox::Course course{{"recipes/timed.xml", otherBarWaits ? "recipes/click.xml" : ""}};
    mSandbox = std::make_unique<CookingSandbox>(mPlay, course);
    mPlay.Run(600);
    auto* timed = dynamic_cast<RTimed*>(mSandbox->Placed(0, 1));
    // The first click starts the timer and the second stops it, so stopAt is the time between the
    // two. If no final dish is placed within the 2000 ms that follow, the cast of a null pointer
    // makes Serve return null.
    mBot.Click(timed, 1);
    mPlay.Run(stopAt);
    mBot.Click(timed, 1);
    mPlay.RunUntil([&] { return mSandbox->Placed(0, 9); }, 2000);
    return dynamic_cast<RFinalDish*>(mSandbox->Placed(0, 9));
  }
  // Left edges of the small stars that have a picture. Empty slots are skipped, so the result can
  // be shorter than mStarsShown.
  std::vector<int> StarsAt(RFinalDish* dish) {
    std::vector<int> xs;
    for (TImage* image : dish->mStarImages) {
      if (image) xs.push_back(image->GetRect().left);
    }
    return xs;
  }
  int Score() const { return mSandbox->Level()->mScorer->GetTotalScore(); }

  // The star pictures are textures: a display makes them.
  GLTestDisplay mDisplay;
  GamePlay mPlay;
  ActivityBot mBot{mPlay};
  // Declared last so that it is destroyed first, while the display, the play and the bot still
  // exist.
  std::unique_ptr<CookingSandbox> mSandbox;
};

TEST_F(GLFinalDishTest, StarsShowOneEvery600msThenTheTopOneFadesAway) {
  RFinalDish* dish = Serve(800);
  ASSERT_NE(dish, nullptr);
  EXPECT_TRUE(mSandbox->Bar(0)->mFinalPlaced);
  EXPECT_EQ(dish->mStars, 3u);
  EXPECT_TRUE(mPlay.RunUntil([&] { return dish->mStarsShown == 1; }, 700));
  EXPECT_EQ(dish->mRunningTime / 600, 1u);
  // Two more stars need 1200 ms, and the other 100 are slack.
  mPlay.RunUntil([&] { return dish->mStarsShown == 3; }, 1300);
  EXPECT_EQ(StarsAt(dish), (std::vector<int>{51, 79, 107}));
  EXPECT_EQ(dish->mStarImages[0]->GetRect().top, 106);
  mPlay.Run(7500);
  // Alpha falls evenly from 1 to 0.15, so half-way it is 0.575. The tolerance of 0.02 allows about
  // 350 ms either way on a decay of some 15 seconds.
  EXPECT_NEAR(dish->mStarImages[2]->GetAlpha(), 0.15f + 0.5f * 0.85f, 0.02f) << "half-way through its decay";
  mPlay.Run(7600);
  EXPECT_EQ(dish->mStars, 2u);
  EXPECT_EQ(dish->mStarImages[2], nullptr);
  // The two stars left keep their places; centred afresh they would be at 65 and 93.
  EXPECT_EQ(StarsAt(dish), (std::vector<int>{51, 79}));
  EXPECT_FALSE(dish->mFinished) << "the other bar is not at its final dish";
}

TEST_F(GLFinalDishTest, OnceEveryBarIsAtItsFinalDishTheStarsGoToTheScoreOnce) {
  RFinalDish* dish = Serve(800);
  mPlay.Run(2000);
  EXPECT_FALSE(dish->mFinished);
  // One click completes the dish on bar 1, the only thing holding back the serving of bar 0.
  mBot.Click(mSandbox->Placed(1, 1), 1);
  ASSERT_TRUE(mPlay.RunUntil([&] { return mSandbox->Placed(1, 9); }, 2000));
  EXPECT_TRUE(mSandbox->Level()->AllBarsInFinal());
  EXPECT_TRUE(mPlay.RunUntil([&] { return dish->mFinished; }, RFinalDish::kServeTime + 100));
  EXPECT_GE(dish->mProgress, RFinalDish::kServeTime);
  // The served dish goes from its bar soon after; the recipe stays.
  const RRecipe* recipe = dish->mRecipe;
  mPlay.Run(GamePlay::kTick);
  EXPECT_TRUE(recipe->mDone);
  EXPECT_EQ(mSandbox->Level()->mScorer->GetTotalScoreOfType(7), 3);
  mPlay.Run(1000);
  EXPECT_EQ(mSandbox->Placed(0, 9), nullptr) << "served";
  EXPECT_EQ(mSandbox->Level()->mScorer->GetTotalScoreOfType(7), 3) << "once";
  EXPECT_TRUE(recipe->mScores == std::list<float>{70} || recipe->mScores.size() == 1)
      << "the final dish's own score does not count";
}

TEST_F(GLFinalDishTest, APerfectDishShowsTheLargeStarAndDoesNotDecay) {
  RFinalDish* dish = Serve(500);
  EXPECT_EQ(dish->mStars, 6u);
  mPlay.Run(6 * 600 + 100);
  EXPECT_EQ(dish->mStarsShown, 6u);
  EXPECT_EQ(StarsAt(dish).size(), 5u);
  // The sixth star is not among those StarsAt reports, so it is looked for among the children by
  // its place and its picture's width of 48. PERFECT_STAR_CENTER is compared with the top left
  // corner.
  bool large = false;
  for (TWindow* child : dish->GetChildren()) {
    const TRect& rect = child->GetRect();
    large |= rect.left == RFinalDish::PERFECT_STAR_CENTER.x &&
             rect.top == RFinalDish::PERFECT_STAR_CENTER.y && rect.Width() == 48;
  }
  EXPECT_TRUE(large);
  // The sparkle over the large star lives two seconds on the level's particle manager.
  KParticle::KAnimManager* effects = mSandbox->Level()->GetAnimManager();
  ASSERT_EQ(effects->NumAnims(), 1u);
  // The sparkle starts with the sixth star at about 3600 ms. This run ends near 5500, before its
  // two seconds are up, and the next near 5800, after them.
  mPlay.Run(1800);
  EXPECT_EQ(effects->NumAnims(), 1u);
  mPlay.Run(300);
  EXPECT_EQ(effects->NumAnims(), 0u);
  // Longer than the 15 seconds or so in which a three-star dish loses its top star.
  mPlay.Run(20000);
  EXPECT_EQ(dish->mStars, 6u);
}

// However long a frame, every star is shown before any decays.
TEST_F(GLFinalDishTest, ALongFrameShowsEveryStar) {
  RFinalDish* dish = Serve(800);
  mPlay.Run(GamePlay::kTick);  // the dish's first tick, which counts no time
  // One frame passes the marks at 600, 1200 and 1800 ms together, with 700 ms left over that must
  // not cost a star.
  mPlay.Jump(2500);
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(dish->mStarsShown, 3u);
  EXPECT_EQ(dish->mStars, 3u);
}

TEST_F(GLFinalDishTest, AStarWithoutItsPictureGoesNoSoonerThanOneWith) {
  mPlay.WriteAsset("gfx/scorestar.png", "");
  RFinalDish* dish = Serve(800);
  mPlay.Run(2000);
  EXPECT_EQ(dish->mStarsShown, 3u);
  EXPECT_EQ(StarsAt(dish).size(), 0u);
  // The third star came at about 1800 ms, so it has decayed for some 10200 ms here and stays.
  // After the next run it is some 16200 ms, past the full decay.
  mPlay.Run(10000);
  EXPECT_EQ(dish->mStars, 3u);
  mPlay.Run(6000);
  EXPECT_EQ(dish->mStars, 2u);
}

// The timer starts as the dish appears: an armed power-up waits for the player's next real press.
TEST_F(GLFinalDishTest, AnArmedPowerupNeitherStopsTheDishNorIsSpentOnIt) {
  RFinalDish* dish = nullptr;
  // With a single recipe no other bar holds the dish back, so it is served without further clicks.
  CookingSandbox::Course course{{"recipes/timed.xml"}};
  mSandbox = std::make_unique<CookingSandbox>(mPlay, course);
  mPlay.Run(600);
  auto* timed = dynamic_cast<RTimed*>(mSandbox->Placed(0, 1));
  mBot.Click(timed, 1);
  mPlay.Run(500);
  mBot.Click(timed, 1);
  // Armed only after the click that stops the timer, so that click cannot spend it. Serve leaves
  // no room for this step, which is why its steps are repeated here.
  mSandbox->Level()->mCookMasterArmed = true;
  ASSERT_TRUE(
      mPlay.RunUntil([&] { return (dish = dynamic_cast<RFinalDish*>(mSandbox->Placed(0, 9))); }, 2000));
  EXPECT_TRUE(dish->mStarted);
  EXPECT_TRUE(mSandbox->Level()->mCookMasterArmed);
  EXPECT_TRUE(mPlay.RunUntil([&] { return dish->mFinished; }, RFinalDish::kServeTime + 100));
  EXPECT_FALSE(dish->OnMouseDown(ActivityBot::Centre(dish))) << "presses on a final dish do nothing";
}

TEST_F(GLFinalDishTest, TheDishsStarRatingRaisesTheBonusAfterTheStars) {
  // Ratings 1 to 5 give one less than the rating as bonus; 0 and -1 give 4, the same as a rating
  // of 5.
  const struct {
    int rating;
    float bonus;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 4}, {-1, 4}};
  for (const auto& c : cases) {
    RRecipeTab::DeleteDishLists();
    for (int id : {6, 7}) {
      auto* dish = new RDish;
      dish->mId = id;
      dish->mStarRating = c.rating;
      RRecipeTab::RECIPETAB_ITALIAN.push_back(dish);
    }
    // Serve builds its new sandbox before the assignment drops the old one, so the old one is
    // ended first to keep two from existing together.
    mSandbox.reset();
    RFinalDish* dish = Serve(800, false);
    EXPECT_FLOAT_EQ(dish->mRecipe->mBonus, c.bonus) << c.rating;
    EXPECT_EQ(dish->mStars, 3u) << "taken before the bonus";
  }
}

TEST_F(GLFinalDishTest, StarPositionsAreCentred) {
  RFinalDish* dish = Serve(800);
  const struct {
    unsigned stars, index;
    // A lone star is at 79, each further star moves the row 14 to the left, and neighbours are 28
    // apart: the second of two is at 79 - 14 + 28 = 93. Six stars are laid out as five, since the
    // sixth has a place of its own.
    int x;
  } cases[] = {{1, 0, 79}, {2, 0, 65}, {2, 1, 93}, {5, 0, 23}, {5, 4, 135}, {6, 4, 135}};
  for (const auto& c : cases) {
    // Set directly, as the position depends on the star count and no cooking is needed to vary it.
    dish->mStars = c.stars;
    EXPECT_EQ(dish->GetStarPosition(c.index), TPoint(c.x, 106)) << c.stars << " " << c.index;
  }
  EXPECT_EQ(dish->GetStarPosition(6), RFinalDish::PERFECT_STAR_CENTER);
}

}  // namespace
