/*
 * These tests check how RLevel turns a numbered level file into goals, courses and tutorials, and
 * how chosen dishes become loaded recipes. A test writes its file into the sandbox first, then
 * builds the level and reads its fields, since the constructor does the parsing. Two things are
 * shared beyond a single level: the settings, whose game mode affects the goal, and the Lua global
 * LoadRecipes, which calls into one level at a time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/activity/activity.h"
#include "game/activity/recipe.h"
#include "game/level/activitytutorial.h"
#include "game/level/level.h"
#include "game/shell/settings.h"
#include "support/gameplay.h"
#include "support/luaglobal.h"
#include "support/windowfixture.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

namespace {

// Level files written into the game-play sandbox, with recipe files the dishes name.
class LevelTest : public testing::Test {
 protected:
  // The script is attached before a test builds its level, so that the level can bind its Lua
  // global there. Only recipe a is named recipe_name_01; b, c and d share recipe_name_02, so a
  // name check tells a from the rest but not those three apart.
  LevelTest() {
    mPlay.Manager()->AttachWindowScript(new FakeScript(&mLog));
    for (const char* name : {"a", "b", "c", "d"}) {
      mPlay.WriteAsset(std::string("recipes/") + name + ".xml",
                       std::string("<recipe name=\"recipe_name_0") + (name[0] == 'a' ? "1" : "2") +
                           "\"><action type=\"finaldish\"><id>9</id></action></recipe>");
    }
  }
  // The settings are a single shared instance, so a game mode set by one test would otherwise
  // carry over into the next.
  ~LevelTest() override { TSettings::DeleteSettings(); }

  // The number is padded to two digits, so 7 becomes levels/level07.xml. Call this before
  // constructing the RLevel of that number.
  void WriteLevel(unsigned number, const std::string& body) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/level%02u.xml", number);
    mPlay.WriteAsset(name, "<?xml version=\"1.0\"?><level>" + body + "</level>");
  }
  void Lua(const char* code) { mPlay.Manager()->GetScript()->DoLuaString(code); }

  // Declared before mPlay so that it is destroyed after it: the script attached to mPlay's manager
  // was given its address.
  ProbeLog mLog;
  GamePlay mPlay;
};

TEST_F(LevelTest, PresetDishesStayWhileTheChosenOnesFillTheFreeBars) {
  WriteLevel(7,
             "<goal>12</goal><kp_blurb>kp_blurb_07</kp_blurb>"
             "<appetizers><num>2</num><dish bar=\"1\" file=\"recipes/a.xml\"/></appetizers>"
             "<entrees><num>1</num></entrees><unknown>5</unknown>");
  RLevel level(7);
  EXPECT_EQ(level.mGoal, 12);
  EXPECT_EQ(level.mBlurb, str("kp_blurb_07"));
  EXPECT_TRUE(level.mHasAppetizers);
  EXPECT_TRUE(level.mHasEntrees);
  EXPECT_FALSE(level.mHasDesserts);
  EXPECT_EQ(level.GetDishesNeeded(RRecipe::eAppetizer), 2);
  EXPECT_EQ(level.GetDishesNeeded(RRecipe::eEntree), 1);
  EXPECT_EQ(level.GetDishesNeeded(RRecipe::eDessert), 0);
  EXPECT_EQ(level.GetNumAppetizersChosen(), 1) << "the preset counts as chosen";
  RRecipe* preset = level.mAppetizers[1];
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->mName, str("recipe_name_01"));

  // The preset holds entry 1, so b takes 0 and c takes 2. The limit is the three entries, not the
  // two dishes the level asks for.
  level.DishToCourse("recipes/b.xml", RRecipe::eAppetizer, true);
  level.DishToCourse("recipes/c.xml", RRecipe::eAppetizer, true);
  level.DishToCourse("recipes/d.xml", RRecipe::eAppetizer, true);  // the course is full
  EXPECT_EQ(level.mAppetizerFiles[0], str("recipes/b.xml"));
  EXPECT_EQ(level.mAppetizerFiles[1], str("recipes/a.xml"));
  EXPECT_EQ(level.mAppetizerFiles[2], str("recipes/c.xml"));
  level.DishToCourse("recipes/d.xml", RRecipe::eAppetizer, false);  // not chosen
  EXPECT_EQ(level.GetNumChosen(RRecipe::eAppetizer), 3);
  // Removing b empties entry 0 and leaves c at 2; the entries do not close up.
  level.DishToCourse("recipes/b.xml", RRecipe::eAppetizer, false);
  level.DishToCourse("recipes/d.xml", RRecipe::eAppetizer, true);
  EXPECT_EQ(level.mAppetizerFiles[0], str("recipes/d.xml")) << "the first free entry takes it";
  // The level has no desserts element and needs none, yet a dessert can still be chosen.
  level.DishToCourse("recipes/b.xml", RRecipe::eDessert, true);
  EXPECT_EQ(level.GetNumDessertsChosen(), 1);

  // Loading fills the entries that have a file but no recipe yet. No entree was chosen, so that
  // entry stays null although the level needs one.
  Lua("LoadRecipes()");
  EXPECT_EQ(level.mAppetizers[1], preset) << "presets keep their recipe";
  ASSERT_NE(level.mAppetizers[0], nullptr);
  ASSERT_NE(level.mAppetizers[2], nullptr);
  ASSERT_NE(level.mDesserts[0], nullptr);
  EXPECT_EQ(level.mEntrees[0], nullptr);
  RRecipe* chosen = level.mAppetizers[0];
  level.LoadRecipes();
  EXPECT_EQ(level.mAppetizers[0], chosen) << "chosen dishes load once";
}

TEST_F(LevelTest, LaterValuesWinAndOddElementsAreSkipped) {
  // Dish a, lacking a bar, lands on bar 0 and is then replaced by b, so the count stays at 1. Bars
  // run from 0 to 2, which rules out c's bar 3.
  WriteLevel(2,
             "<goal>5</goal><goal> 9x</goal>"
             "<desserts><num>1</num><num>3</num><dish file=\"recipes/a.xml\"/>"
             "<dish bar=\"0\" file=\"recipes/b.xml\"/><dish bar=\"3\" file=\"recipes/c.xml\"/></desserts>");
  RLevel level(2);
  EXPECT_EQ(level.mGoal, 9) << "the later goal, read as a number up to the first other character";
  EXPECT_EQ(level.mDessertsNeeded, 3);
  ASSERT_NE(level.mDesserts[0], nullptr);
  EXPECT_EQ(level.mDesserts[0]->mName, str("recipe_name_02")) << "a dish without a bar goes to bar 0";
  EXPECT_EQ(level.mDessertFiles[0], str("recipes/b.xml"));
  EXPECT_EQ(level.GetNumDessertsChosen(), 1) << "no fourth bar";
}

TEST_F(LevelTest, AlaCarteLevelsIgnoreTheirGoal) {
  WriteLevel(14, "<goal>30</goal>");
  // The mode is set before each level is built because the goal is settled during construction.
  TSettings::CreateSettings()->SetCurrentGameMode(TSettings::kModeAlaCarte);
  EXPECT_EQ(RLevel(14).mGoal, 1);
  TSettings::GetInstance()->SetCurrentGameMode(TSettings::kModeStory);
  EXPECT_EQ(RLevel(14).mGoal, 30);
}

TEST_F(LevelTest, AMissingOrForeignFileLeavesTheDefaults) {
  // Level 3 has no file, level 4 has an empty root, and level 5 has a goal under the wrong root
  // element, which must not be read.
  WriteLevel(4, "");
  mPlay.WriteAsset("levels/level05.xml", "<other><goal>8</goal></other>");
  for (unsigned number : {3u, 4u, 5u}) {
    RLevel level(number);
    EXPECT_EQ(level.mGoal, 1) << number;
    EXPECT_EQ(level.GetDishesNeeded(RRecipe::eEntree), 0);
    EXPECT_TRUE(level.mBlurb.empty());
    EXPECT_FALSE(level.mTexture);
    EXPECT_TRUE(level.mTutorials.empty());
  }
}

TEST_F(LevelTest, TutorialsAreFoundByTheirActivityOrByTheOneBefore) {
  WriteLevel(
      1,
      "<tutorial><id>1</id><title>tut_title_1</title><onrecipe>recipe_name_01</onrecipe><onid>2</onid>"
      "<xpos>100</xpos><ypos>-20</ypos><step label=\"s1\"/><step label=\"s2\"/><step label=\"s3\"/>"
      "<step label=\"s4\"/></tutorial>"
      "<tutorial><id>2</id><activated>1</activated><iscomment>1</iscomment><step label=\"c\"/></tutorial>"
      "<tutorial><id>3</id><activated>1</activated></tutorial>"
      "<tutorial><onrecipe>recipe_name_01</onrecipe><onid>2</onid></tutorial>"
      "<tutorial><onrecipe>recipe_name_01</onrecipe><onid>5</onid><iscomment>0</iscomment></tutorial>");
  RLevel level(1);
  ASSERT_EQ(level.mTutorials.size(), 5u);
  const RActivityTutorial& first = *level.mTutorials[0];
  EXPECT_EQ(first.mTitle, str("tut_title_1"));
  EXPECT_EQ(first.mX, 100);
  EXPECT_EQ(first.mY, -20);
  // Without an activated element the field holds -1, meaning that the tutorial follows no other.
  EXPECT_EQ(first.mActivated, -1);
  EXPECT_EQ(first.mSteps[2], str("s3")) << "the first three steps count";
  EXPECT_FALSE(first.mIsComment);
  EXPECT_TRUE(level.mTutorials[1]->mIsComment);
  EXPECT_FALSE(level.mTutorials[4]->mIsComment);

  RActivity second, fifth, other;
  second.mId = 2;
  fifth.mId = 5;
  other.mId = 3;
  // The first and fourth tutorials both match this recipe and activity id.
  EXPECT_EQ(level.TriggerTutorial("recipe_name_01", &second), level.mTutorials[0])
      << "the first in file order";
  EXPECT_EQ(level.TriggerTutorial("recipe_name_01", &fifth), level.mTutorials[4]);
  // Tutorial 3 exists, but the activity is matched against onid, not against the tutorial's own
  // id.
  EXPECT_EQ(level.TriggerTutorial("recipe_name_01", &other), nullptr);
  EXPECT_EQ(level.TriggerTutorial("recipe_name_02", &second), nullptr);
  EXPECT_EQ(level.GetContingent(1), level.mTutorials[1]) << "the first of two that follow tutorial 1";
  EXPECT_EQ(level.GetContingent(2), nullptr);
  // Three tutorials here hold -1 in mActivated, so a plain comparison would wrongly return the
  // first of them.
  EXPECT_EQ(level.GetContingent(-1), nullptr) << "a tutorial without an id opens no other";
}

TEST_F(LevelTest, LoadRecipesReachesTheLevelMadeLastAndNoneThatHasGone) {
  WriteLevel(1, "<entrees><num>1</num></entrees>");
  auto first = std::make_unique<RLevel>(1);
  RLevel second(1);
  first->DishToCourse("recipes/a.xml", RRecipe::eEntree, true);
  second.DishToCourse("recipes/b.xml", RRecipe::eEntree, true);
  Lua("LoadRecipes()");
  EXPECT_EQ(first->mEntrees[0], nullptr);
  EXPECT_NE(second.mEntrees[0], nullptr);
  // Destroying the older level must not unbind the global, which the newer level has since taken
  // over.
  first.reset();
  second.mEntreeFiles[1] = "recipes/c.xml";
  Lua("LoadRecipes()");
  EXPECT_NE(second.mEntrees[1], nullptr) << "the global stays with the level that bound it last";
}

}  // namespace
