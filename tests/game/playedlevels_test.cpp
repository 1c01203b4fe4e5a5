// Levels 1, 16 and 31, the first of each kitchen, played for real on the staged data, headless: the
// loading screen's decisions lead from the player's progress to the level (through its story scene and,
// from the fourth level on, the kitchen preparation, whose menu is set as a player would set it), the bot
// cooks every dish as well as it can, and the end of the level records the win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/activity/activity.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/endlevel.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/shell/settings.h"
#include "game/shell/story.h"
#include "support/gameplay.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace {

class PlayedLevelsTest : public testing::Test {
 protected:
  PlayedLevelsTest() {
    RStory::LoadStoryMap();
    TSettings::GetInstance()->CreateNewUser("Bot");
    State()->GetBoolBlock("kx_seenkptutorial")->SetValue(true);
  }
  ~PlayedLevelsTest() override {
    RStory::STORY_MAP.clear();
    RRecipeTab::DeleteDishLists();
    RLoading::LOADING_SENTPREP = RLoading::LOADING_SENTSTORY = false;
  }
  RState* State() { return TSettings::GetInstance()->GetState(); }

  // The loading screens' choices until the level: each a screen script's name.
  std::vector<std::string> LoadingsUntilTheLevel() {
    std::vector<std::string> screens;
    for (int i = 0; i < 4; ++i) {
      const std::string choice = RLoading::Decide().mTransition.c_str();
      const size_t from = choice.rfind("scripts/") + 8;
      screens.push_back(choice.substr(from, choice.find(".lua", from) - from));
      if (screens.back() == "tolvash") break;
      if (screens.back() == "kitchenprep") PlanMenu();
    }
    return screens;
  }
  // The kitchen preparation makes the level and the player chooses the first dishes the recipe book
  // lists for each course; going on from it loads their recipes.
  void PlanMenu() {
    RTolvash::DeleteLevel();
    RTolvash::gLevel = new RLevel(RRecipeTab::GetCurrentLevel());
    RLevel* level = RTolvash::gLevel;
    for (RDish* dish : RRecipeTab::GetCurrentDishList()) {
      if (dish->mMinLevel <= int(level->mNumber) &&
          level->GetNumChosen(dish->mCourse) < level->GetDishesNeeded(dish->mCourse))
        level->DishToCourse(dish->mXmlFile, dish->mCourse, true);
    }
  }
  // The bot cooks every activity the bars let it work and reads each tutorial to its OK, until the level
  // asks for its end.
  bool Cook(RTolvash* window) { return mBot.PlayLevel(window, 240000); }
  void Play(unsigned number, const std::vector<std::string>& screens) {
    SCOPED_TRACE(number);
    State()->GetIntBlock("kx_levelsbeat")->SetValue(int(number) - 1);
    State()->GetIntBlock("kx_dzplayed")->SetValue(int(number - 1) / 3);
    const int stars = State()->GetIntBlock("kx_numstars")->GetValue();
    EXPECT_EQ(LoadingsUntilTheLevel(), screens);
    if (RTolvash::gLevel) mScreen.Lua("LoadRecipes()");
    RTolvash* window = mScreen.Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Cook(window));
    const int total = window->mScorer->GetTotalScore();
    EXPECT_GE(total, RTolvash::gLevel->mGoal);

    mScreen.Lua("PushModal('endlevel'); ReadFile('scripts/endlevel.lua'); DoFitToChildren()");
    auto* end = TWindow::GetCast<REndLevel>(
        mPlay.Manager()->GetTopModalWindow()->GetChildWindow("endlevel_window", -1));
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->mWon);
    EXPECT_EQ(State()->GetIntBlock("kx_levelsbeat")->GetValue(), int(number));
    EXPECT_EQ(State()->GetIntBlock("kx_numstars")->GetValue(), stars + total);
  }

  GamePlay mPlay;
  LevelScreen mScreen{mPlay};
  ActivityBot mBot{mPlay};
};

TEST_F(PlayedLevelsTest, TheFirstItalianLevelIsPlayedAndWon) {
  Play(1, {"story", "tolvash"});
}

TEST_F(PlayedLevelsTest, TheFirstAsianLevelIsPlayedAndWon) {
  Play(16, {"story", "kitchenprep", "tolvash"});
}

TEST_F(PlayedLevelsTest, TheFirstFrenchLevelIsPlayedAndWon) {
  Play(31, {"story", "kitchenprep", "tolvash"});
}

}  // namespace
