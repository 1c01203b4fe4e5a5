// The real game's screen flow stopped in the middle of a game and started again at the main menu: what
// that game had left behind goes with its screens. The next Play opens the kitchen preparation or the
// story scene the player's progress asks for, as it did the first time, and a purchase the kitchen
// preparation's tutorial asked for is given back, as the kitchen preparation's own quit button does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/kitchen/recipetab.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/shell/playervalue.h"
#include "gamewalkfixture.h"
#include "toolkit/state/state.h"

namespace {

using namespace gamewalk;

constexpr uint32_t kFrameMs = 16;
constexpr int kSettlePasses = 8;
// The dish level 4's kitchen preparation has a newcomer buy first.
constexpr int kTutorialDish = 3;
constexpr int kStars = 59;

class GLFlowRestartTest : public GameWalkTest {
 protected:
  // The player has beaten that many levels and played the danger zones due after them.
  static Step Progress(int levelsBeaten) {
    return Check([levelsBeaten] {
      RState* state = TSettings::GetInstance()->GetState();
      state->GetIntBlock("kx_levelsbeat")->SetValue(levelsBeaten);
      state->GetIntBlock("kx_dzplayed")->SetValue(levelsBeaten / 3);
      state->GetIntBlock("kx_numstars")->SetValue(kStars);
      state->SaveBlocks();
    });
  }
  static std::string TopScreen() {
    TModalWindow* top = Windows()->GetTopModalWindow();
    return top ? top->GetName().c_str() : "";
  }
  // Play, in the story when the game asks which play, up to the first screen after the loading screen.
  static std::vector<Step> PlayTheStory() {
    auto passes = std::make_shared<int>(0);
    return {Click("mainmenu_play"), [passes] {
              const std::string top = TopScreen();
              if (top == "story" || top == "kitchenprep" || top == "tolvash") return true;
              if (OnTop("playmode_story") && (*passes)++ % 200 == 0) Click("playmode_story")();
              return false;
            }};
  }
  static Step Quit() {
    return Check([] { TPlatform::GetInstance()->Exit(0); });
  }
  // Presses the button until the condition holds: a press can come before the screen takes it.
  static Step PressUntil(const char* name, std::function<bool()> done) {
    auto passes = std::make_shared<int>(0);
    return [name, done, passes] {
      if (done()) return true;
      if ((*passes)++ % 200 == 0) Click(name)();
      return false;
    };
  }
};

TEST_F(GLFlowRestartTest, AfterARestartInTheKitchenPreparationPlayOpensItAgainWithThePurchaseGivenBack) {
  std::vector<Step> steps = NewPlayer("Ana");
  steps.push_back(Progress(3));
  steps.push_back(Click("mainmenu_play"));
  steps.push_back(Screen("kitchenprep_recipetab"));
  steps.push_back(PressUntil("dish_buybutton_3", [] { return RRecipeTab::IsDishPurchased(kTutorialDish); }));
  steps.push_back(Check([] {
    EXPECT_EQ(PlayerValue<RIntBlock>("kx_numstars", -1), kStars - 10);
    EXPECT_TRUE(RLoading::LOADING_SENTPREP);
  }));
  for (Step& step : StopTheFlow()) steps.push_back(std::move(step));
  steps.push_back(Check([] {
    EXPECT_FALSE(RRecipeTab::IsDishPurchased(kTutorialDish));
    EXPECT_EQ(PlayerValue<RIntBlock>("kx_numstars", -1), kStars);
    EXPECT_EQ(RTolvash::gLevel, nullptr);
  }));
  for (Step& step : PlayTheStory()) steps.push_back(std::move(step));
  steps.push_back(Check([] {
    EXPECT_EQ(TopScreen(), "kitchenprep");
    ASSERT_NE(RTolvash::gLevel, nullptr);
    EXPECT_EQ(RTolvash::gLevel->mNumber, 4u);
  }));
  steps.push_back(Quit());
  ASSERT_TRUE(Play(std::move(steps), kFrameMs, kSettlePasses));
}

TEST_F(GLFlowRestartTest, AfterARestartInAStoryScenePlayShowsTheSceneAgain) {
  std::vector<Step> steps = NewPlayer("Ana");
  steps.push_back(Progress(15));  // the story has a scene before level 16
  for (Step& step : PlayTheStory()) steps.push_back(std::move(step));
  steps.push_back(Check([] { EXPECT_EQ(TopScreen(), "story"); }));
  for (Step& step : StopTheFlow()) steps.push_back(std::move(step));
  for (Step& step : PlayTheStory()) steps.push_back(std::move(step));
  steps.push_back(Check([] { EXPECT_EQ(TopScreen(), "story"); }));
  steps.push_back(Quit());
  ASSERT_TRUE(Play(std::move(steps), kFrameMs, kSettlePasses));
}

}  // namespace
