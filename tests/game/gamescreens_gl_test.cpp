// The game's main screens in each language, on the real game and its staged data: the player's name
// entry and choice, the main menu and the options, the notice of a save that failed (the folder's path
// long enough to wrap), the first kitchen preparation's tutorial step by step, then the kitchen
// preparation with its recipe book, a first dish bought and its question before a menu with empty slots
// is cooked, the level being cooked and its end in each of the three kitchens, and the pause screen. Every
// screen shown is checked as a player would look at it (screenlook.h). HM_SCREENSHOT_DIR=folder saves them as
// <screen>_<kitchen>_<language>.png.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/achievement/achievementmanager.h"
#include "game/activity/activity.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/endlevel.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/shell/language.h"
#include "gamewalkfixture.h"
#include "screenlook.h"
#include "support/casename.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/window/bouncewindow.h"
#include "xml/stringtable.h"

namespace {

using namespace gamewalk;

// A level of each kitchen, with the dishes its player has bought by then and the stars left to spend;
// a kitchen's first level opens with its story page.
struct Kitchen {
  const char* name;
  int level;
  std::vector<int> bought;
  int stars;
  bool story;
};
const Kitchen kKitchens[] = {
    {"italian", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 25, false},
    {"asian", 16, {25, 26, 27}, 12, true},
    {"french", 40, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63}, 60, false},
};

// The story's first kitchen preparation, where its tutorial runs: the first three levels' goals to spend.
const Kitchen kFirstKitchenPrep = {"italian", 4, {}, 14 + 18 + 27, false};
// Its steps: the tip, and the button the tip asks for.
struct TutorialStep {
  const char* label;
  const char* press;
};
const TutorialStep kTutorialSteps[] = {{"kp_tut_01", "dish_buybutton_3"},
                                       {"kp_tut_02", "dish_button_3"},
                                       {"kp_tut_03", "kitchenprep_appetizers"}};

// Frames of 16 ms a pass, three at a time: the screens come and go as in play, in a third of the passes.
constexpr uint32_t kScreenFrameMs = 48;
// Passes the game has after each step: the steps wait for what they need.
constexpr int kScreenSettlePasses = 8;
// Danger-zone games played after which none is due any more: they have tests of their own.
constexpr int kAllDangerZonesPlayed = 15;

class GLGameScreensTest : public GameWalkTest, public testing::WithParamInterface<const char*> {
 protected:
  // The players' folder lies deep, as in a home folder, so that its path wraps in the notice of a save
  // that failed.
  void SetUp() override {
    GameWalkTest::SetUp();
    setenv("XDG_DATA_HOME", (mHome.path() + "/home/a-player-with-a-long-name/.local/share").c_str(), 1);
  }
  std::string UserFolder() const {
    return mHome.path() + "/home/a-player-with-a-long-name/.local/share/Orrindel/Tolvash";
  }
  // The player's folder can no longer be written (a file stands in its place), or can again.
  Step BlockTheFolder(bool blocked) {
    return Check([this, blocked] {
      const std::string folder = UserFolder(), away = UserFolder() + ".away";
      if (blocked) {
        ASSERT_EQ(std::rename(folder.c_str(), away.c_str()), 0);
        mHome.Write("home/a-player-with-a-long-name/.local/share/Orrindel/Tolvash", "not a folder");
      } else {
        ASSERT_EQ(std::remove(folder.c_str()), 0);
        ASSERT_EQ(std::rename(away.c_str(), folder.c_str()), 0);
      }
    });
  }

  static RState* State() { return TSettings::GetInstance()->GetState(); }

  // Before the kitchen's level: the levels before it beaten, its dishes bought and stars to spend.
  static Step Progress(const Kitchen& kitchen) {
    return Check([&kitchen] {
      State()->GetIntBlock("kx_levelsbeat")->SetValue(kitchen.level - 1);
      State()->GetIntBlock("kx_numstars")->SetValue(kitchen.stars);
      for (int id : kitchen.bought) State()->GetBinaryBlock("kx_dishes")->Set(1, id, 1);
    });
  }

  // Clicks the bought dish of the course that comes next onto the menu; nothing when it is full.
  static Step ChooseDish(RRecipe::ECourse course) {
    return [course] {
      RLevel* level = RTolvash::gLevel;
      if (!level) return false;
      if (level->GetNumChosen(course) >= level->GetDishesNeeded(course)) return true;
      for (RDish* dish : RRecipeTab::GetCurrentDishList()) {
        if (dish->mCourse == course && !dish->mSelected && RRecipeTab::IsDishPurchased(dish->mId)) {
          const std::string button = RRecipeTab::kDishButtonPrefix + std::to_string(dish->mId);
          return Click(Names().insert(button).first->c_str())();
        }
      }
      ADD_FAILURE() << "no bought dish left for course " << course;
      return true;
    };
  }
  // Window names a click step keeps for the walk's length.
  static std::set<std::string>& Names() {
    static std::set<std::string> names;
    return names;
  }

  // Buys the first dish the book shows that the player can pay for: the first dish bought earns an
  // achievement, whose pop-up comes in.
  static Step BuyADish() {
    return [] {
      for (RDish* dish : RRecipeTab::GetCurrentDishList()) {
        const std::string button = RRecipeTab::kBuyButtonPrefix + std::to_string(dish->mId);
        if (RRecipeTab::IsDishPurchased(dish->mId) || !OnTop(button.c_str()) ||
            !OnTop(button.c_str())->IsShownUpToModal())
          continue;
        return Click(Names().insert(button).first->c_str())();
      }
      ADD_FAILURE() << "no dish to buy";
      return true;
    };
  }
  // The first achievement pop-up has come in and stands still.
  static bool PopupInPlace() {
    RAchievementManager* achievements = RAchievementManager::GetInstance();
    TWindow* holder = achievements ? achievements->GetPopup(0) : nullptr;
    auto* card = holder ? GetCast<RBounceWindow>(holder->GetChildWindow("achievement_bounce", -1)) : nullptr;
    return card && !card->mMoving && card->GetRect().left == card->mTargetPos.x;
  }

  // Every bar of the level has slid in with an activity to do.
  static bool Cooking() {
    RTolvash* level = RTolvash::gTolvash;
    if (!level) return false;
    for (RActivityBar* bar : level->mBars) {
      if (!bar || !bar->mRecipe) continue;
      if (bar->GetRect().left != bar->mTargetPos.x) return false;
      bool ready = false;
      for (RActivity* activity : bar->mSlots) ready |= activity && !activity->mFinished && !activity->mFade;
      if (!ready) return false;
    }
    return true;
  }

  // The level is won with its dishes served as a good cook serves them, between four and six stars.
  static Step Serve() {
    return Check([] {
      RTolvash* window = RTolvash::gTolvash;
      RLevel* level = RTolvash::gLevel;
      ASSERT_TRUE(window && level);
      int stars = 4;
      for (RRecipe* const* course : {level->mAppetizers, level->mEntrees, level->mDesserts}) {
        for (unsigned bar = 0; bar < RLevel::kBars; ++bar) {
          if (!course[bar]) continue;
          window->mScorer->AddScore(stars, 1.0f, course[bar]->GetRecipeType());
          stars = stars == 6 ? 4 : stars + 1;
        }
      }
      // Skipping adds the goal's stars: they are taken back first.
      window->mScorer->AddScore(-level->mGoal, 1.0f, -1);
      window->DoSkip();
    });
  }
  // The end of the level has counted its stars and placed its map.
  static bool EndShown() {
    TWindow* window = OnTop("endlevel_window");
    auto* end = GetCast<REndLevel>(window);
    auto* scorer = GetCast<RScorer>(OnTop("endlevel_scorer"));
    return end && scorer && OnTop("endlevel_continue")->IsShownUpToModal() &&
           end->mMarkersShown == REndLevel::kLevelsPerKitchen &&
           scorer->GetShownScore() == scorer->GetTotalScore();
  }
};

TEST_P(GLGameScreensTest, MainScreensInEveryKitchen) {
  const std::string language = GetParam();
  TPlatform::SetConfig(TPlatform::kCheatMode, "1");
  const std::string languageButton = "language_" + language;
  std::vector<Step> steps = {
      Screen("language_ok"),
      Click(languageButton.c_str()),
      Click("language_ok"),
      Screen("mainmenu_play"),
      Click("mainmenu_players"),
      Screen("chooseplayer_new_button"),
      Click("chooseplayer_new_button"),
      Screen("entername_field"),
      Type("Ana"),
      Look("entername_" + language),
      Click("entername_ok"),
      Screen("chooseplayer_button_0"),
      Until([] { return OnTop("chooseplayer_button_0")->IsVisible(); }),
      Look("chooseplayer_" + language),
      Click("chooseplayer_ok_button"),
      Screen("mainmenu_play"),
      Until([] { return OnTop("mainmenu_welcome_text")->IsVisible(); }),
      Check([&] { EXPECT_EQ(TSettings::GetInstance()->GetLanguage()->GetCode().c_str(), language); }),
      Look("mainmenu_" + language),
      Click("mainmenu_options"),
      Screen("options_musiclevel_slider"),
      Look("options_" + language),
      BlockTheFolder(true),
      Click("options_muteall_checkbox"),
      Screen("notice_ok"),
      Check([&] { EXPECT_NE(TextOf("notice_text").find(UserFolder()), std::string::npos); }),
      Look("savefailed_" + language),
      Click("notice_ok"),
      BlockTheFolder(false),
      Screen("options_muteall_checkbox"),
      Click("options_muteall_checkbox"),
      Click("back"),
      Screen("mainmenu_play"),
      Check([] {
        State()->GetBoolBlock("kx_seenkptutorial2")->SetValue(true);
        State()->GetIntBlock("kx_dzplayed")->SetValue(kAllDangerZonesPlayed);
      }),
      Progress(kFirstKitchenPrep),
      Click("mainmenu_play"),
  };
  // Another test's window on the same display server can take the focus, which pauses the game: the
  // walk goes on once it has resumed it.
  const auto add = [&steps](Step step) { steps.push_back(Unpaused(std::move(step))); };
  // The first kitchen preparation's tutorial, each step's tip looked at once the purchase's pop-up is
  // not moving; then the Menu button, which gives the tutorial's purchase back.
  for (const TutorialStep& step : kTutorialSteps) {
    add(Until([&step] {
      const TText* tip = OnTopAs<TText>("kitchenprep_tip_text");
      return tip && tip->GetAlpha() == 1 &&
             (!RAchievementManager::GetInstance()->GetPopup(0) || PopupInPlace()) &&
             tip->GetText() == TPlatform::GetInstance()->GetStringTable()->GetString(step.label);
    }));
    add(Look(std::string(step.label) + "_" + language));
    add(Click(step.press));
  }
  add(Click("kitchenprep_quit_button"));
  add(Screen("mainmenu_play"));
  // The tutorial seen; the first dish the kitchens' walk buys earns its achievement again.
  add(Check([] {
    State()->GetBoolBlock("kx_seenkptutorial")->SetValue(true);
    State()->GetIntBlock("kx_a_numrecipe")->SetValue(0);
    State()->GetBinaryBlock("kx_achievements")->Set(0, RAchievementManager::eRecipe1, 1);
  }));
  add(Progress(kKitchens[0]));
  add(Click("mainmenu_play"));
  for (const Kitchen& kitchen : kKitchens) {
    const std::string suffix = std::string("_") + kitchen.name + "_" + language;
    if (kitchen.story) {
      add(Screen("continue"));
      add(Look("story" + suffix));
      add(Click("continue"));
    }
    add(Screen("kitchenprep_continue_button"));
    for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
      add(Click(RKitchenPrep::kCourseButtons[course]));
      for (int dish = 0; dish < 3; ++dish) add(ChooseDish(course));
      if (&kitchen != &kKitchens[0] || course != RRecipe::eAppetizer) continue;
      // Cooking a menu with empty slots asks first; the player goes back to fill it.
      add(Click("kitchenprep_continue_button"));
      add(Screen("menuwarning_no"));
      add(Look("menuwarning_" + language));
      add(Click("menuwarning_no"));
      add(Screen("kitchenprep_continue_button"));
    }
    add(Check([] {
      for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert})
        EXPECT_EQ(OnTopAs<TButton>(RKitchenPrep::kCourseButtons[course])->IsOn(), course == RRecipe::eDessert)
            << "only the course shown has its button on";
    }));
    add(Look("kitchenprep" + suffix));
    if (&kitchen == &kKitchens[0]) {
      add(BuyADish());
      add(Until(PopupInPlace));
      add(Look("kitchenprep_bought" + suffix));
    }
    add(Click("kitchenprep_continue_button"));
    add(Until([&] { return RTolvash::gLevel && int(RTolvash::gLevel->mNumber) == kitchen.level; }));
    add(Until(Cooking));
    add(Look("level" + suffix));
    if (&kitchen == &kKitchens[0]) {
      // The pause screen, unless the display already paused the level.
      steps.push_back([] { return Paused() || Key(SDLK_ESCAPE)(); });
      steps.push_back(Screen("pause_resume"));
      steps.push_back(Look("pause_" + language));
      steps.push_back(Click("pause_resume"));
      steps.push_back(Until([] { return !Paused(); }));
    }
    add(Serve());
    add(Until(EndShown));
    add(Look("endlevel" + suffix));
    if (&kitchen != &kKitchens[2]) {
      add(Progress(*(&kitchen + 1)));
      add(Click("endlevel_continue"));
    }
  }
  steps.push_back(Check([] { TPlatform::GetInstance()->Exit(0); }));
  EXPECT_TRUE(Play(std::move(steps), kScreenFrameMs, kScreenSettlePasses));
}

INSTANTIATE_TEST_SUITE_P(GLLanguages, GLGameScreensTest, testing::ValuesIn(RLanguage::kCodes), NameOfCase());

}  // namespace
