/*
 * Builds the end-of-level screen from a small script over a level made in code, and checks its
 * texts, stars, map and saved results. A test sets the player's counters, calls Level to fill the
 * RTolvash globals with a level and its scores, then End, which records the result before the
 * screen is built from it. Time is faked, so the map's delayed animation moves just when Tick is
 * called. The last test swaps the test strings for the game's own tables and checks the reviews
 * drawn in each language.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontendfixture.h"
#include "game/achievement/achievementmanager.h"
#include "game/activity/recipe.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/recipetab.h"
#include "game/level/endlevel.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "sprite/sprite.h"
#include "support/casename.h"
#include "support/faketime.h"
#include "support/stagedasset.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/window/spritelayer.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

// The end-of-level screen over a level window whose score display holds the dishes served. Every
// label says which it is; the restaurant and dish reviews name their argument.
class EndLevelScreenTest : public FrontEndFixture {
 protected:
  // The windows are found by name, so the names must match what the screen code and the tests ask
  // for. The three dishback layers are the places Level fills: course 1 on bar 0, course 2 on bar
  // 1 and course 3 on bar 2.
  static constexpr const char* kScreen =
      "REndLevel { name = 'endlevel_window', w = 800, h = 600,"
      "  Text { name = 'endlevel_title_text', w = 300, h = 40 },"
      "  Text { name = 'endlevel_continue_text', w = 200, h = 40 },"
      "  Text { name = 'endlevel_continue_shadow', w = 200, h = 40 },"
      "  Text { name = 'endlevel_restaurant_review', w = 300, h = 100 },"
      "  Text { name = 'endlevel_score', w = 100, h = 30 },"
      "  Text { name = 'endlevel_volume', w = 300, h = 30 },"
      "  Text { name = 'endlevel_bestdish_review', w = 400, h = 60 },"
      "  Text { name = 'endlevel_worstdish_review', w = 400, h = 60 },"
      "  Bitmap { name = 'endlevel_critic' },"
      "  RScorer { name = 'endlevel_scorer', w = 100, h = 40, incrementsteps = 1 },"
      "  RSpriteLayer { name = 'endlevel_progress', w = 530, h = 166 },"
      "  RSpriteLayer { name = 'dishback_course1_0', w = 150, h = 46 },"
      "  RSpriteLayer { name = 'dishback_course2_1', w = 150, h = 46 },"
      "  RSpriteLayer { name = 'dishback_course3_2', w = 150, h = 46 } }";

  void SetUp() override {
    FrontEndFixture::SetUp();
    // The clock starts from a fixed value, and afterwards Tick alone moves it on.
    mTime.Set(5000);
    // %1% is where the argument goes, which lets a test read the volume number, restaurant or dish
    // back out of the finished text.
    std::vector<std::pair<std::string, std::string>> labels = {{"endlevel_win", "Won"},
                                                               {"endlevel_lose", "Lost"},
                                                               {"endlevel_continue", "Continue"},
                                                               {"endlevel_retry", "Retry"},
                                                               {"endlevel_newspapervolume", "No. %1%"},
                                                               {"restaurant_0", "Rosmarino"},
                                                               {"restaurant_1", "Jade Lotus"},
                                                               {"restaurant_2", "Lavande"},
                                                               {"recipe_name_07", "Spaghetti al pomodoro"},
                                                               {"recipe_name_12", "Miso soup"},
                                                               {"recipe_name_30", "Flan"}};
    for (const char* kind : {"best", "average", "worst"}) {
      // The bold tags are escaped for the XML file and come back as real tags once the table is
      // loaded.
      labels.emplace_back(std::string(kind) + "_dish_intro", std::string(kind) + ": &lt;b&gt;%1%&lt;/b&gt;.");
      // All ten variants share one text, so the expected review is the same whichever is drawn.
      // The padding gives 01 to 09, then 10.
      for (int i = 1; i <= 10; ++i)
        labels.emplace_back(std::string(kind) + "_dish_" + (i < 10 ? "0" : "") + std::to_string(i), "Said.");
    }
    // The three variants of a kind read alike as well, while the star count in the text shows
    // which kind was chosen.
    for (int i = 1; i <= 3; ++i) {
      for (int stars = 1; stars <= 5; ++stars)
        labels.emplace_back(std::to_string(stars) + "_star_review_0" + std::to_string(i),
                            std::to_string(stars) + " stars for %1%");
      labels.emplace_back("near_miss_review_0" + std::to_string(i), "Nearly for %1%");
    }
    WriteStrings("en", labels);
    // Every kitchen's list holds the three dishes, without pictures.
    const std::string dishes =
        "<recipes><dish><id>7</id><course>appetizer</course></dish><dish><id>12</id><course>entree</course></"
        "dish>"
        "<dish><id>30</id><course>dessert</course></dish></recipes>";
    for (const char* kitchen : {"italian", "asian", "french"})
      mFiles.Write(std::string("assets/xml/") + kitchen + ".xml", dishes);
    // The file number is the dish type and also the ending of the recipe's name label, so type 7
    // is shown as "Spaghetti al pomodoro".
    for (const char* number : {"07", "12", "30"}) {
      mFiles.Write(std::string("assets/recipes/") + number + ".xml",
                   std::string("<recipe name=\"recipe_name_") + number +
                       "\"><action type=\"click\"><id>1</id><needed>1</needed></action>"
                       "<action type=\"finaldish\"><id>9</id></action></recipe>");
    }
    // The rescan follows the last write, so the sandbox's full set of files is in place before the
    // player is created and a level loads its recipes.
    mFiles.Rescan();
    TSettings::CreateSettings()->CreateNewUser("Ana");
  }
  void TearDown() override {
    RTolvash::DeleteLevel();
    // The screen read the dish pictures from the recipe book's lists.
    RRecipeTab::DeleteDishLists();
    // Runs after each test here, although only the won-level test creates the manager, so no
    // earned achievement carries over.
    RAchievementManager::DeleteAchievementManager();
    FrontEndFixture::TearDown();
  }

  RState* State() { return TSettings::GetInstance()->GetState(); }
  int Value(const char* key) { return State()->GetIntBlock(key)->GetValue(); }

  // A level of that number and goal, its appetizer on bar 0, entree on bar 1 and dessert on bar 2, and
  // its level window; the dishes' stars are served as score entries of their dish type.
  void Level(unsigned number, int goal, std::initializer_list<std::pair<int, int>> typeAndStars) {
    auto* level = new RLevel(number);
    level->mGoal = goal;
    level->mAppetizers[0] = new RRecipe("recipes/07.xml");
    level->mEntrees[1] = new RRecipe("recipes/12.xml");
    level->mDesserts[2] = new RRecipe("recipes/30.xml");
    // The old level is deleted before the global is replaced, as Level can be called several times
    // in one test.
    RTolvash::DeleteLevel();
    RTolvash::gLevel = level;
    auto* window = new RTolvash;
    // The modal window owns the level window from here on, and the level window in turn owns its
    // scorer.
    mModal->AdoptChild(window, true);
    window->mScorer = new RScorer;
    window->AdoptChild(window->mScorer, true);
    // The scorer was attached to window but is reached through gTolvash, so this relies on the
    // newest RTolvash being the global one.
    for (const auto& [type, stars] : typeAndStars) RTolvash::gTolvash->mScorer->AddScore(stars, 1.0f, type);
  }
  // The screen as the level's end opens it, once the level has recorded its end.
  REndLevel* End() {
    // The recording has to come first, because the screen only shows a result that is already
    // recorded.
    REndLevel::RecordEnd(*RTolvash::gTolvash);
    const std::string log = Build(kScreen);
    EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
    return Get<REndLevel>("endlevel_window");
  }
  // The screen's animation one frame later, ms on.
  void Tick(REndLevel* end, uint32_t ms) {
    // The clock moves before the animation runs, so the frame sees the new time. Calling it
    // directly keeps real frame timing out of the test.
    mTime.Advance(ms);
    end->OnTaskAnimate();
  }
  // A window that is not there gives a readable text in place of a crash, so the failed comparison
  // names it.
  std::string Text(const char* name) {
    const TText* text = Get<TText>(name);
    return text ? text->GetText().c_str() : std::string("(no text window ") + name + ")";
  }
  // Copies the children into a vector, so a test can index them and hold on to them over later
  // frames.
  static std::vector<std::shared_ptr<TSprite>> Sprites(RSpriteLayer* layer) {
    return {layer->GetRootSprite()->GetChildren().begin(), layer->GetRootSprite()->GetChildren().end()};
  }

  FakeTime mTime;
};

TEST_F(EndLevelScreenTest, ALostLevelEarnsItsStarsButNotTheLevelAndItsScreenSaysWhy) {
  // With 15 levels beaten the player is at level 16, the first of the second kitchen, which is why
  // the review names Jade Lotus.
  State()->GetIntBlock("kx_levelsbeat")->SetValue(15);
  State()->GetIntBlock("kx_numstars")->SetValue(5);
  Level(16, 14, {{7, 6}, {12, 2}, {30, 3}});
  REndLevel* end = End();
  EXPECT_FALSE(end->mWon);
  // The dishes earn 6 + 2 + 3 = 11 stars, added to the 5 the player had. 11 is short of the goal
  // of 14, so the levels beaten stay at 15.
  EXPECT_EQ(Value("kx_numstars"), 16);
  EXPECT_EQ(Value("kx_levelsbeat"), 15);
  EXPECT_EQ(Text("endlevel_title_text"), "Lost");
  EXPECT_EQ(Text("endlevel_continue_text"), "Retry");
  EXPECT_EQ(Text("endlevel_continue_shadow"), "Retry");
  EXPECT_EQ(Text("endlevel_score"), "11 / 14");
  EXPECT_EQ(Text("endlevel_volume"), "No. 16");
  // 11/14 is about 0.79, which is at least 0.7 but under 0.9, so the review is the one for 4
  // stars.
  EXPECT_EQ(Text("endlevel_restaurant_review"), "4 stars for Jade Lotus");
  RLevel* level = RTolvash::gLevel;
  // The name is split into two bold runs at its first space only, so "al pomodoro" stays in one
  // piece.
  EXPECT_EQ(end->GetRecipeReview(level->mAppetizers[0], true, false).c_str(),
            std::string("best: <b>Spaghetti</b> <b>al pomodoro</b>. Said."));
  // Miso soup has 2 stars, so in the best slot it is reviewed as average, and in the worst slot as
  // worst.
  EXPECT_EQ(end->GetRecipeReview(level->mEntrees[1], true, false).c_str(),
            std::string("average: <b>Miso</b> <b>soup</b>. Said."));
  EXPECT_EQ(end->GetRecipeReview(level->mEntrees[1], false, true).c_str(),
            std::string("worst: <b>Miso</b> <b>soup</b>. Said."));
  // An empty place in the menu has no recipe and gives an empty review.
  EXPECT_EQ(end->GetRecipeReview(nullptr, false, true).length(), 0u);
  // The screen picked these two itself: type 7 with 6 stars is the best dish served, type 12 with
  // 2 the worst.
  EXPECT_EQ(Text("endlevel_bestdish_review"), "best: <b>Spaghetti</b> <b>al pomodoro</b>. Said.");
  EXPECT_EQ(Text("endlevel_worstdish_review"), "worst: <b>Miso</b> <b>soup</b>. Said.");
  // The stars are saved, not only counted.
  State()->LoadBlocks();
  EXPECT_EQ(Value("kx_numstars"), 16);

  // A star a star of each dish (the dish pictures are not in the sandbox).
  EXPECT_EQ(Sprites(Get<RSpriteLayer>("dishback_course1_0")).size(), 6u);
  EXPECT_EQ(Sprites(Get<RSpriteLayer>("dishback_course2_1")).size(), 2u);
  EXPECT_EQ(Sprites(Get<RSpriteLayer>("dishback_course3_2")).size(), 3u);

  // The first level of the kitchen, lost: every marker of the map dim, after a second.
  RSpriteLayer* map = end->mProgressLayer;
  // The first frame starts the delay. 900 ms later the map is still empty, and 200 ms more makes
  // 1100, past the one-second mark.
  Tick(end, 0);
  Tick(end, 900);
  EXPECT_TRUE(Sprites(map).empty());
  Tick(end, 200);
  // One marker for each of the kitchen's 15 levels. None of levels 16 to 30 is beaten, so each one
  // is dim.
  ASSERT_EQ(Sprites(map).size(), 15u);
  for (const auto& marker : Sprites(map)) EXPECT_FLOAT_EQ(marker->mDrawSpec.mAlpha, 0.4f);
}

TEST_F(EndLevelScreenTest, AWonLevelCountsOnceAwardsItsAchievementsAndSpinsItsStarOnTheMap) {
  // Created before End, since the awards are handed out while the level's end is recorded.
  RAchievementManager* achievements = RAchievementManager::CreateAchievementManager();
  State()->GetIntBlock("kx_levelsbeat")->SetValue(14);
  Level(15, 10, {{7, 6}, {12, 5}, {30, 4}});
  REndLevel* end = End();
  EXPECT_TRUE(end->mWon);
  EXPECT_EQ(Text("endlevel_title_text"), "Won");
  EXPECT_EQ(Text("endlevel_continue_text"), "Continue");
  EXPECT_EQ(Value("kx_levelsbeat"), 15);
  // 6 + 5 + 4 = 15 stars against a goal of 10. The six and the five both count in kx_a_num5, and
  // only the six in kx_a_num6.
  EXPECT_EQ(Value("kx_numstars"), 15);
  EXPECT_EQ(Value("kx_a_num5"), 2);
  EXPECT_EQ(Value("kx_a_num6"), 1);
  for (auto earned :
       {RAchievementManager::eStars5x1, RAchievementManager::ePerfect1, RAchievementManager::ePassedItalian})
    EXPECT_TRUE(achievements->AchievementEarned(earned)) << earned;
  // Level 15 ends the first kitchen only; this achievement comes with the last level, 45.
  EXPECT_FALSE(achievements->AchievementEarned(RAchievementManager::eNoCookMaster));

  // The level window asks for its end twice: the second screen shows it and records nothing.
  REndLevel* again = End();
  EXPECT_TRUE(again->mWon);
  // A second recording would have made this 30 and the five-star count 4.
  EXPECT_EQ(Value("kx_numstars"), 15);
  EXPECT_EQ(Value("kx_a_num5"), 2);

  RSpriteLayer* map = end->mProgressLayer;
  Tick(end, 0);
  Tick(end, 1100);
  const auto markers = Sprites(map);
  ASSERT_EQ(markers.size(), 15u);
  // The 14 levels beaten earlier stand still at full strength and at the icon scale; the level
  // just won is the last marker and the one that spins.
  for (size_t i = 0; i < 14; ++i) {
    EXPECT_FLOAT_EQ(markers[i]->mDrawSpec.mAlpha, 1.0f) << i;
    EXPECT_FLOAT_EQ(markers[i]->mDrawSpec.mMatrix(0, 0), REndLevel::ENDLEVEL_PROGRESS_ICONSCALE) << i;
  }
  EXPECT_EQ(markers[14], end->mSpinStar);
  Tick(end, 16);
  // One more frame turns the star by 0.1 radians. The entry is the bare cosine, about 0.995, with
  // no icon scale in it, so the spinning star is drawn at full size.
  EXPECT_NEAR(end->mSpinStar->mDrawSpec.mMatrix(0, 0), std::cos(0.1f), 1e-5);
  EXPECT_NEAR(end->mSpinStar->mDrawSpec.mMatrix(2, 0), 479, 1e-3);
}

TEST_F(EndLevelScreenTest, ALaCarteReviewsTheChosenKitchenAndRecordsNothing) {
  TSettings::GetInstance()->SetCurrentGameMode(TSettings::kModeAlaCarte);
  // The restaurant comes from this choice and not from the level number; level 4 would otherwise
  // belong to the first kitchen.
  RKitchenChoice::ALACARTE_CURRENTLOCATION = RKitchenChoice::kFrench;
  Level(4, 1, {{7, 6}});
  REndLevel* end = End();
  EXPECT_TRUE(end->mWon);
  EXPECT_EQ(Text("endlevel_restaurant_review"), "5 stars for Lavande");
  EXPECT_EQ(Value("kx_numstars"), 0);
  EXPECT_EQ(Value("kx_levelsbeat"), 0);
  EXPECT_EQ(Value("kx_a_num6"), 0);
  // In the story the markers are there after 1100 ms, so an empty layer after 2000 shows that a la
  // carte has no map.
  Tick(end, 0);
  Tick(end, 2000);
  EXPECT_TRUE(Sprites(end->mProgressLayer).empty());
  // The choice is a static that outlives the test, so it is put back for the tests that follow.
  RKitchenChoice::ALACARTE_CURRENTLOCATION = RKitchenChoice::kItalian;
}

// The game's own restaurant reviews, in each language, of every result of level 1 against its goal of 12:
// a won level's review is a winner's, a lost one's tells how near it came. Each is one of its kind's
// three texts, which name the restaurant, and never one of another kind's.
class EndLevelReviewWordsTest : public EndLevelScreenTest, public testing::WithParamInterface<const char*> {};

TEST_P(EndLevelReviewWordsTest, EveryResultIsReviewedInWordsOfItsOwnKind) {
  const std::string table = std::string("strings/") + GetParam() + "/strings.xml";
  // Puts the game's own table in the sandbox, which for English replaces the test labels written
  // by SetUp, and then loads it over the strings in use.
  mFiles.Write("assets/" + table, StagedAsset("data", table));
  mFiles.Rescan();
  TStringTable* strings = mPlatform.GetStringTable();
  ASSERT_TRUE(strings->LoadStringTable(table.c_str()));
  const str restaurant = strings->GetString("restaurant_0");
  // One total for each kind against the goal of 12: 11/12 is about 0.92, 10/12 about 0.83, 6/12 is
  // 0.5, 2/12 about 0.17 and 1/12 about 0.08.
  const struct {
    int total;
    const char* kind;
  } results[] = {{12, "5_star"}, {11, "near_miss"}, {10, "4_star"},
                 {6, "3_star"},  {2, "2_star"},     {1, "1_star"}};
  std::map<std::string, std::set<std::string>> texts;
  for (const auto& result : results) {
    for (int variant = 1; variant <= 3; ++variant) {
      const std::string text =
          strings->GetString(str::getFormatted("%s_review_%02d", result.kind, variant), restaurant).c_str();
      // The restaurant's name must appear in each text, which also catches a label that is not in
      // the table.
      EXPECT_NE(text.find(restaurant.c_str()), std::string::npos) << result.kind << variant << ": " << text;
      texts[result.kind].insert(text);
    }
  }
  // A level without dishes is enough to build the screen; the totals under test come afterwards.
  Level(1, 12, {});
  REndLevel* end = End();
  ASSERT_NE(end, nullptr);
  for (const auto& result : results) {
    // Replaces the level and its scorer under the open screen, with the whole total as one entry.
    // GetReview must read the current globals for this to change its answer.
    Level(1, 12, {{7, result.total}});
    // The variant is drawn anew on each call, so several draws give more than one of the three
    // texts a chance to appear.
    for (int draw = 0; draw < 6; ++draw) {
      const std::string review = end->GetReview().c_str();
      // The review must be in its own kind's set and in none of the others, so a text shared by
      // two kinds fails as well.
      for (const auto& [kind, own] : texts)
        EXPECT_EQ(own.count(review), kind == result.kind ? 1u : 0u)
            << result.total << "/12, " << kind << ": " << review;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, EndLevelReviewWordsTest, testing::Values("en", "fr", "it", "de", "es"),
                         NameOfCase());

}  // namespace
