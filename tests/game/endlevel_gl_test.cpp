// The end-of-level screen of the staged data over a finished Italian level, drawn on a real display:
// the verdict, the critic, the reviews, the nine dish slots with their pictures and stars and the map of
// the kitchen's levels. In each language, level 1 won and lost at 10 of 12, looked at as a player would,
// and every restaurant review in the box it is shown in. HM_SCREENSHOT_DIR=folder saves them as
// endlevel_won.png, endlevel_lost.png and endlevel_<won or lost>_<language>.png.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/achievement/achievementmanager.h"
#include "game/activity/recipe.h"
#include "game/kitchen/recipetab.h"
#include "game/level/endlevel.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/shell/gamewindowtypes.h"
#include "game/shell/language.h"
#include "game/shell/settings.h"
#include "prefs/prefs.h"
#include "screenlook.h"
#include "support/casename.h"
#include "support/closewhen.h"
#include "support/prefssandbox.h"
#include "task/tasklist.h"
#include "toolkit/state/state.h"
#include "toolkit/toolkitfixture.h"
#include "toolkit/widget/scorer.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

// The Italian dishes served: the nine dishes of the first levels, by bar, with their stars.
constexpr int kDishes[3][3] = {{0, 4, 6}, {1, 3, 7}, {2, 5, 8}};
const char* const kPictures[] = {"bruschetta",          "pizza_margherita", "tiramisu",
                                 "spaghetti_bolognese", "caprese",          "panna_cotta",
                                 "minestrone",          "lasagne",          "gelato"};

class GLEndLevelTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    RegisterGameWindowTypes(Manager());
    std::vector<std::string> pictures = {"endlevel/newspaper.png",
                                         "gfx/critic_thumbsup.png",
                                         "gfx/critic_thumbsdown.png",
                                         "gfx/holder_dish.png",
                                         "gfx/scorestar.png",
                                         "gfx/progressstar_old.png",
                                         "gfx/progressstar_current.png",
                                         "ui/button_large_default_up.png",
                                         "ui/button_large_default_down.png",
                                         "ui/button_large_default_over.png"};
    for (const char* picture : kPictures) {
      pictures.push_back(std::string("dishes/") + picture + "_good.png");
      pictures.push_back(std::string("dishes/") + picture + "_bad.png");
    }
    for (const std::string& name : pictures) Stage("graphics", name);
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    for (const char* name : {"scripts/endlevel.lua", "scripts/looks.lua", "xml/italian.xml"})
      Stage("data", name);
    for (const char* language : RLanguage::kCodes)
      Stage("data", std::string("strings/") + language + "/strings.xml");
    // A recipe a dish, named as the dish; its cooking does not matter here.
    for (int id = 0; id < 9; ++id) {
      mFiles.Write(Recipe(id), "<recipe name=\"recipe_name_0" + std::to_string(id) +
                                   "\"><action type=\"click\"><id>1</id><needed>1</needed></action>"
                                   "<action type=\"finaldish\"><id>9</id></action></recipe>");
    }
    mFiles.Rescan();
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings/en/strings.xml"));
    mScript->EnableStringTable(true);
    mPlatform.SetUpMiniVecDraw();
    TSettings::CreateSettings()->CreateNewUser("Ana");
  }
  void TearDown() override {
    RTolvash::DeleteLevel();
    RRecipeTab::DeleteDishLists();
    TSettings::DeleteSettings();
    GLToolkitFixture::TearDown();
  }
  static std::string Recipe(int id) { return "assets/recipes/test" + std::to_string(id) + ".xml"; }

  // The level of that number and goal, its dishes served with the stars given by course and bar.
  void Serve(unsigned number, int goal, const int (&stars)[3][3]) {
    auto* level = new RLevel(number);
    level->mGoal = goal;
    RRecipe** courses[] = {level->mAppetizers, level->mEntrees, level->mDesserts};
    auto* window = new RTolvash;
    mLower->AdoptChild(window, true);
    window->mScorer = new RScorer;
    window->AdoptChild(window->mScorer, true);
    for (int course = 0; course < 3; ++course) {
      for (int bar = 0; bar < 3; ++bar) {
        courses[course][bar] = new RRecipe(Recipe(kDishes[course][bar]).substr(7).c_str());
        window->mScorer->AddScore(stars[course][bar], 1.0f, kDishes[course][bar]);
      }
    }
    RTolvash::DeleteLevel();
    RTolvash::gLevel = level;
  }
  // The screen as the level's end opens it, once the level has recorded its end, its map shown and its
  // counter run up.
  REndLevel* Open() {
    REndLevel::RecordEnd(*RTolvash::gTolvash);
    const std::string log =
        Run("PushModal('endlevel'); ReadFile('scripts/looks.lua'); ReadFile('scripts/endlevel.lua'); "
            "DoFitToChildren()");
    EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
    Ticks(120);
    return Get<REndLevel>("endlevel_window");
  }
  std::string Text(const char* name) {
    const TText* text = Get<TText>(name);
    return text ? text->GetText().c_str() : std::string("(no text window ") + name + ")";
  }
  int PixelsNear(const TRect& rect, uint32_t rgba, int tolerance) {
    int near = 0;
    for (TColor32 c : mDisplay.Pixels(rect)) near += Near(c, Rgba(rgba), tolerance);
    return near;
  }
};

TEST_F(GLEndLevelTest, AWonLevelShowsItsVerdictReviewsDishesAndTheSpinningStarOfTheLevel) {
  TSettings::GetInstance()->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(5);
  Serve(6, 30, {{6, 5, 4}, {5, 3, 4}, {2, 5, 6}});
  REndLevel* end = Open();
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->mWon);
  EXPECT_EQ(Text("endlevel_title_text"), "Level complete!");
  EXPECT_EQ(Text("endlevel_score"), "40 / 30");
  EXPECT_NE(Text("endlevel_restaurant_review").find("Trattoria Rosmarino"), std::string::npos);
  EXPECT_NE(Text("endlevel_bestdish_review").find("Gelato"), std::string::npos) << "the last of the best";
  EXPECT_NE(Text("endlevel_worstdish_review").find("Tiramisu"), std::string::npos);
  BeginFrame(0x000000FF);
  mDisplay.Screenshot("endlevel_won", TRect(0, 0, 800, 600));
  // The gold of the stars: the dish slots' and the map's.
  EXPECT_GT(PixelsNear(TRect(327, 210, 786, 356), 0xFFC53DFF, 40), 1500);
  EXPECT_GT(PixelsNear(TRect(135, 20, 665, 166), 0xFFC53DFF, 40), 1000);
  EndFrame();
}

TEST_F(GLEndLevelTest, ALostLevelShowsTheCriticsThumbDownAndTheLevelDimOnTheMap) {
  TSettings::GetInstance()->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(1);
  Serve(2, 30, {{2, 1, 3}, {1, 2, 1}, {3, 1, 2}});
  REndLevel* end = Open();
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(end->mWon);
  EXPECT_EQ(Text("endlevel_continue_text"), "Try again");
  BeginFrame(0x000000FF);
  mDisplay.Screenshot("endlevel_lost", TRect(0, 0, 800, 600));
  EndFrame();
}

// A level's end that the game is asked to close at as soon as the level is over, as a quit signal would
// while the end-of-level screen's pictures load: what the level earned is on the disk (its record, the
// dishes' counts, the achievements) though the screen's build ended there. The goal is 30.
struct ClosedEnd {
  const char* name;
  unsigned level;
  int stars[3][3];
  int beaten;          // levels beaten, as saved
  int fiveStars;       // dishes served with five or six stars, as saved
  int sixStars;        // with six
  const char* earned;  // the achievements saved as earned, by their roots
};

std::ostream& operator<<(std::ostream& out, const ClosedEnd& end) {
  return out << end.name;
}

// Level 15 is the Italian kitchen's last.
const ClosedEnd kClosedEnds[] = {
    {"level 15 won", 15, {{6, 5, 4}, {5, 3, 4}, {2, 5, 6}}, 15, 5, 2, "51 1perfect passed_italian"},
    {"level 2 lost", 2, {{2, 1, 3}, {1, 2, 1}, {3, 1, 2}}, 1, 0, 0, ""},
};

class GLEndLevelClosedTest : public GLEndLevelTest, public testing::WithParamInterface<ClosedEnd> {
 protected:
  void SetUp() override {
    // The player's store is written, as the game's.
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    GLEndLevelTest::SetUp();
    RAchievementManager::CreateAchievementManager();
  }
  void TearDown() override {
    RAchievementManager::DeleteAchievementManager();
    GLEndLevelTest::TearDown();
  }
};

TEST_P(GLEndLevelClosedTest, WhatTheLevelEarnedIsOnTheDiskThoughTheScreenWasCutShort) {
  const ClosedEnd& end = GetParam();
  RState* state = TSettings::GetInstance()->GetState();
  state->GetIntBlock("kx_levelsbeat")->SetValue(int(end.level) - 1);
  Serve(end.level, 30, end.stars);
  int total = 0;
  for (const auto& course : end.stars)
    for (int stars : course) total += stars;
  std::string log;
  {
    REndLevel::RecordEnd(*RTolvash::gTolvash);
    const CloseWhen closing([] { return true; });
    log = Run("PushModal('endlevel'); ReadFile('scripts/looks.lua'); ReadFile('scripts/endlevel.lua')");
  }
  EXPECT_NE(log.find("stopped: the game is closing"), std::string::npos) << log;

  const TPrefs saved(false);
  EXPECT_EQ(saved.GetInt("kx_levelsbeat", -1, 0), end.beaten);
  EXPECT_EQ(saved.GetInt("kx_numstars", -1, 0), total);
  EXPECT_EQ(saved.GetInt("kx_a_num5", -1, 0), end.fiveStars);
  EXPECT_EQ(saved.GetInt("kx_a_num6", -1, 0), end.sixStars);
  char bytes[RAchievementManager::kNumAchievements] = {};
  saved.GetBinary("kx_achievements", bytes, sizeof bytes, 0);
  std::string earned;
  for (int a = 0; a < RAchievementManager::kNumAchievements; ++a) {
    if (bytes[a] != 1) continue;
    if (!earned.empty()) earned += " ";
    earned += RAchievementManager::GetAchievementRoot(RAchievementManager::EAchievement(a)).c_str();
  }
  EXPECT_EQ(earned, end.earned);
}

INSTANTIATE_TEST_SUITE_P(GLCases, GLEndLevelClosedTest, testing::ValuesIn(kClosedEnds), NameOfCase());

class GLEndLevelLanguageTest : public GLEndLevelTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GLEndLevelTest::SetUp();
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable(
        (std::string("strings/") + GetParam() + "/strings.xml").c_str()));
  }
  // The screen drawn and looked at as a player looks at it.
  void Look(const std::string& name) {
    BeginFrame(0x000000FF);
    mDisplay.Screenshot(name + "_" + GetParam(), TRect(0, 0, 800, 600));
    const std::vector<std::string> faults = screenlook::Look(Manager(), name);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EndFrame();
  }
};

// Level 1's goal is 12: won with 14.
TEST_P(GLEndLevelLanguageTest, AWonLevelReadsWhole) {
  Serve(1, 12, {{2, 2, 2}, {1, 2, 1}, {1, 2, 1}});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Text("endlevel_title_text"), mPlatform.GetStringTable()->GetString("endlevel_win").c_str());
  Look("endlevel_won");
}

// Lost with 10 of 12; then every review of every result in the review's box.
TEST_P(GLEndLevelLanguageTest, ALostLevelAndEveryReviewReadWhole) {
  TStringTable* strings = mPlatform.GetStringTable();
  Serve(1, 12, {{2, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Text("endlevel_title_text"), strings->GetString("endlevel_lose").c_str());
  Look("endlevel_lost");

  auto* review = Get<TText>("endlevel_restaurant_review");
  const str restaurant = strings->GetString("restaurant_0");
  for (const char* kind : {"5_star", "near_miss", "4_star", "3_star", "2_star", "1_star"}) {
    for (int variant = 1; variant <= 3; ++variant) {
      review->SetText(strings->GetString(str::getFormatted("%s_review_%02d", kind, variant), restaurant));
      EXPECT_EQ(screenlook::LayoutFaults(*review, review->GetWindowWidth()), "")
          << kind << " " << variant << ": " << review->GetText().c_str();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GLLanguages, GLEndLevelLanguageTest, testing::ValuesIn(RLanguage::kCodes),
                         NameOfCase());

}  // namespace
