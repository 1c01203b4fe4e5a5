// The first kitchen preparation of the story on the real game and its staged data: a player who has beaten
// the first three levels (and played the danger zone after them) reaches level 4's kitchen preparation, is
// led through its tutorial by pressing what each step points at, buys the dish it asks for (the purchase
// achievement pops up), fills the menu and goes on into level 4; the saved progress is read back from the
// preference file. HM_SCREENSHOT_DIR=folder saves every step as kitchenprep_*.png.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/achievement/achievementmanager.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/kptutorial.h"
#include "game/kitchen/recipetab.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/shell/efigsbox.h"
#include "game/shell/playervalue.h"
#include "gamewalkfixture.h"
#include "sprite/sprite.h"
#include "text/textgraphic.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/window/spritelayer.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

using namespace gamewalk;

// One frame of 16 ms a pass: the fades and the pop-up move as a player sees them.
constexpr uint32_t kFrameMs = 16;
// The goals of the first three levels: a player who just reached each has these stars to spend.
constexpr int kStarsAfterThreeLevels = 14 + 18 + 27;
// The dishes the walk buys: the tutorial's entree, an appetizer and a dessert, 10 stars each.
constexpr int kTutorialDish = 3, kAppetizer = 4, kDessert = 5, kPrice = 10;

class GLKitchenPrepWalkTest : public GameWalkTest {
 protected:
  static RRecipeTab* Book() { return OnTopAs<RRecipeTab>("kitchenprep_recipetab"); }
  static RKitchenPrep* Prep() { return Book() ? Book()->mKitchenPrep : nullptr; }
  static std::string Label(const char* label) {
    return TPlatform::GetInstance()->GetStringTable()->GetString(label).c_str();
  }
  // The tutorial's current step has faded in with its tip.
  static Step StepShown(const char* label) {
    return [label] {
      RKitchenPrep* prep = Prep();
      RKPTutorial* tutorial = prep ? prep->GetTutorial() : nullptr;
      const std::shared_ptr<RKPStep> step = tutorial ? tutorial->GetCurrentStep() : nullptr;
      const TText* tip = OnTopAs<TText>("kitchenprep_tip_text");
      return step && step->mLabel == label && !step->mArrows.empty() &&
             step->mArrows.front().mSprite->mDrawSpec.mAlpha == 1 && tip && tip->GetAlpha() == 1;
    };
  }
  // The arrow of the current step points at the named button: its tip lies just beside the button.
  static void ExpectArrowAt(const char* name) {
    const std::shared_ptr<RKPStep> step = Prep()->GetTutorial()->GetCurrentStep();
    ASSERT_TRUE(step && !step->mArrows.empty());
    const RKPArrow& arrow = step->mArrows.front();
    TRect button;
    OnTop(name)->GetWindowRect(&button);
    EXPECT_TRUE(button.left - 60 <= arrow.mX && arrow.mX < button.left && button.top <= arrow.mY &&
                arrow.mY < button.bottom)
        << name << " at " << button.left << "," << button.top << ", arrow at " << arrow.mX << "," << arrow.mY;
  }
  // The course is shown, its button alone on.
  static Step CourseShown(int course) {
    return [course] {
      if (!Book() || Book()->mCourse != course) return false;
      for (int other = 0; other < RKitchenPrep::kCourses; ++other)
        EXPECT_EQ(OnTopAs<TButton>(RKitchenPrep::kCourseButtons[other])->IsOn(), other == course) << other;
      return true;
    };
  }
  static int ShownRibbons(int id) {
    int shown = 0;
    for (int i = 0; i < 5; ++i) {
      const str name = str::getFormatted("dish_ribbon_%d", i);
      shown += OnTop(str::getFormatted("dish_%d", id))->GetChildWindow(name, -1)->IsVisible();
    }
    return shown;
  }
  // Buys the dish by its buy button and puts it on the menu by its row.
  static std::vector<Step> BuyAndChoose(int id) {
    static const std::string names[] = {"dish_buybutton_", "dish_button_"};
    std::vector<Step> steps;
    for (const std::string& prefix : names) {
      const std::string name = prefix + std::to_string(id);
      steps.push_back([name] { return Click(name.c_str())(); });
    }
    steps.push_back(Until([id] { return RRecipeTab::GetDishFromId(id)->mSelected; }));
    return steps;
  }
};

TEST_F(GLKitchenPrepWalkTest, TheFirstKitchenPreparationTeachesBuyingAndLeadsIntoLevelFour) {
  std::vector<Step> steps = NewPlayer("Bot");
  steps.push_back(Check([] {
    RState* state = TSettings::GetInstance()->GetState();
    state->GetIntBlock("kx_levelsbeat")->SetValue(3);
    state->GetIntBlock("kx_dzplayed")->SetValue(1);
    state->GetIntBlock("kx_numstars")->SetValue(kStarsAfterThreeLevels);
    state->SaveBlocks();
  }));
  steps.push_back(Click("mainmenu_play"));
  std::vector<Step> game = {
      // The first step: buy the Spaghetti Bolognese, shown by the arrow and the tip.
      Screen("kitchenprep_recipetab"),
      StepShown("kp_tut_01"),
      Check([] {
        EXPECT_EQ(RTolvash::gLevel->mNumber, 4u);
        EXPECT_EQ(TextOf("kitchenprep_tip_text"), Label("kp_tut_01"));
        EXPECT_EQ(Book()->mCourse, RRecipe::eEntree);
        EXPECT_FALSE(RRecipeTab::IsDishPurchased(kTutorialDish));
        EXPECT_FALSE(OnTopAs<TSlider>("kitchenprep_recipeslider")->GetHandle()->IsVisible());
        EXPECT_TRUE(OnTopAs<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
        ExpectArrowAt("dish_buybutton_3");
      }),
      Shot("kitchenprep_tutorial_buy"),
      // Buttons the step does not ask for do nothing.
      Click("kitchenprep_desserts"),
      Click("dish_button_3"),
      Check([] {
        EXPECT_EQ(Book()->mCourse, RRecipe::eEntree);
        EXPECT_TRUE(OnTopAs<TButton>("kitchenprep_entrees")->IsOn());
        EXPECT_FALSE(OnTopAs<TButton>("kitchenprep_desserts")->IsOn());
        EXPECT_FALSE(RRecipeTab::GetDishFromId(kTutorialDish)->mSelected);
      }),
      // The purchase: stars spent and the first purchase's achievement slides in over the screen.
      Click("dish_buybutton_3"),
      Until([] {
        TWindow* popup = RAchievementManager::GetInstance()->GetPopup(0);
        TWindow* card = popup ? popup->GetChildWindow("achievement_bounce", -1) : nullptr;
        return card && card->GetRect().left == 12;
      }),
      Check([] {
        EXPECT_TRUE(RRecipeTab::IsDishPurchased(kTutorialDish));
        EXPECT_NE(TextOf("kitchenprep_startotal")
                      .find("<b>" + std::to_string(kStarsAfterThreeLevels - kPrice) + "</b>"),
                  std::string::npos);
        EXPECT_FALSE(OnTop("dish_buybutton_3")->IsVisible());
        EXPECT_TRUE(RAchievementManager::GetInstance()->AchievementEarned(RAchievementManager::eRecipe1));
        TWindow* popup = RAchievementManager::GetInstance()->GetPopup(0);
        EXPECT_EQ(popup->GetParent(), Windows()->GetTopModalWindow());
        EXPECT_TRUE(popup->IsShownUpToModal());
        TRect shown;
        popup->GetChildWindow("achievement_bounce", -1)->GetWindowRect(&shown);
        EXPECT_TRUE(shown.left >= 0 && shown.top >= 0 && shown.right <= 800 && shown.bottom <= 600)
            << shown.left << "," << shown.top << " " << shown.right << "," << shown.bottom;
        EXPECT_EQ(TextOf("achievement_name"), "<i>" + Label("achievement_1recipe_name") + "</i>");
      }),
      Shot("kitchenprep_purchase_achievement"),
      // The second step: put the dish on the menu.
      StepShown("kp_tut_02"),
      Check([] { ExpectArrowAt("dish_button_3"); }),
      Shot("kitchenprep_tutorial_choose"),
      Click("dish_button_3"),
      Until([] { return Prep()->GetTutorial()->AllStepsComplete(); }),
      Check([] {
        EXPECT_TRUE(RRecipeTab::GetDishFromId(kTutorialDish)->mSelected);
        // The row's look changed under the pointer; what the book hid stays hidden.
        EXPECT_FALSE(OnTop("dish_buybutton_3")->IsVisible());
        EXPECT_EQ(ShownRibbons(kTutorialDish), RRecipeTab::GetDishFromId(kTutorialDish)->mStarRating);
        EXPECT_EQ(RTolvash::gLevel->Files(RRecipe::eEntree)[0],
                  RRecipeTab::GetDishFromId(kTutorialDish)->mXmlFile);
        EXPECT_TRUE(OnTopAs<TSlider>("kitchenprep_recipeslider")->GetHandle()->IsVisible());
        EXPECT_FALSE(OnTopAs<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
        EXPECT_FALSE(Prep()->FullMenuChosen());
      }),
      // The rest of the menu, bought and chosen course by course.
      Click("kitchenprep_appetizers"),
      CourseShown(RRecipe::eAppetizer),
  };
  for (Step& step : BuyAndChoose(kAppetizer)) game.push_back(std::move(step));
  game.push_back(Click("kitchenprep_desserts"));
  game.push_back(CourseShown(RRecipe::eDessert));
  for (Step& step : BuyAndChoose(kDessert)) game.push_back(std::move(step));
  std::vector<Step> rest = {
      Click("kitchenprep_entrees"),
      CourseShown(RRecipe::eEntree),
      Check([] {
        EXPECT_TRUE(Prep()->FullMenuChosen());
        EXPECT_EQ(Book()->mRows.front()->GetName(), "dish_3") << "bought dishes come first";
        EXPECT_EQ(RAchievementManager::GetInstance()->GetPopup(1), nullptr)
            << "one pop-up for the ladder's rung";
        for (const char* slot :
             {"kitchenprep_appetizers_0", "kitchenprep_entrees_0", "kitchenprep_desserts_0"})
          EXPECT_EQ(OnTopAs<RSpriteLayer>(slot)->GetRootSprite()->GetChildren().size(), 1u) << slot;
      }),
      Shot("kitchenprep_menu_chosen"),
      // The most stars a player can have, whole beside their words.
      Check([] {
        PlayerBlock<RIntBlock>("kx_numstars")->SetValue(INT_MAX);
        Prep()->UpdateStarTotal();
        EXPECT_NE(TextOf("kitchenprep_startotal").find("<b>2,147,483,647</b>"), std::string::npos);
      }),
      Shot("kitchenprep_most_stars"),
      // In every language, on one line within its window; German, the longest, kept as a picture.
      Check([] {
        TStringTable* strings = TPlatform::GetInstance()->GetStringTable();
        for (const char* language : {"fr", "it", "es", "de"}) {
          ASSERT_TRUE(strings->LoadStringTable(EFIGSBox::StringTableName(language).c_str()));
          Prep()->UpdateStarTotal();
          const TText* total = OnTopAs<TText>("kitchenprep_startotal");
          TRect bounds;
          total->GetTextGraphic()->GetTextBounds(&bounds);
          EXPECT_TRUE(total->GetTextGraphic()->GetLineCount() == 1 && bounds.right <= total->GetWindowWidth())
              << language << ": " << total->GetText().c_str();
        }
      }),
      Shot("kitchenprep_most_stars_de"),
      Check([] {
        ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable(
            EFIGSBox::StringTableName(EFIGSBox::EFIGS_DEFAULT_LANGUAGE).c_str()));
        PlayerBlock<RIntBlock>("kx_numstars")->SetValue(kStarsAfterThreeLevels - 3 * kPrice);
        Prep()->UpdateStarTotal();
      }),
      // Cook!: the loading screen turns the menu into recipes and opens level 4.
      Click("kitchenprep_continue_button"),
      Screen("tolvash_scorer"),
      Check([] {
        ASSERT_NE(RTolvash::gLevel, nullptr);
        EXPECT_EQ(RTolvash::gLevel->mNumber, 4u);
        for (auto [course, id] :
             {std::pair(RRecipe::eAppetizer, kAppetizer), std::pair(RRecipe::eEntree, kTutorialDish),
              std::pair(RRecipe::eDessert, kDessert)})
          EXPECT_EQ(RTolvash::gLevel->Files(course)[0], RRecipeTab::GetDishFromId(id)->mXmlFile) << id;
        EXPECT_EQ(TextOf("tolvash_goal"), "14");
      }),
      Shot("kitchenprep_level04"),
      // What the preference file holds now.
      Check([] {
        const TPrefs prefs(false);
        const int user = TSettings::GetInstance()->GetCurrentUser();
        EXPECT_EQ(prefs.GetInt("kx_numstars", -1, user), kStarsAfterThreeLevels - 3 * kPrice);
        EXPECT_EQ(prefs.GetInt("kx_a_numrecipe", -1, user), 3);
        EXPECT_EQ(prefs.GetInt("kx_seenkptutorial", -1, user), 1);
        EXPECT_EQ(prefs.GetInt("kx_seenkptutorial2", -1, user), 0);
        unsigned char dishes[75] = {}, achievements[RAchievementManager::kNumAchievements] = {};
        prefs.GetBinary("kx_dishes", dishes, sizeof dishes, user);
        prefs.GetBinary("kx_achievements", achievements, sizeof achievements, user);
        for (int id = 0; id < 75; ++id)
          EXPECT_EQ(dishes[id], id == kTutorialDish || id == kAppetizer || id == kDessert) << id;
        for (int a = 0; a < RAchievementManager::kNumAchievements; ++a)
          EXPECT_EQ(achievements[a], a == RAchievementManager::eRecipe1) << a;
      }),
  };
  for (Step& step : rest) game.push_back(std::move(step));
  for (Step& step : game) steps.push_back(Unpaused(std::move(step)));
  for (Step& step : LeaveTheLevelAndQuit()) steps.push_back(std::move(step));
  EXPECT_TRUE(Play(std::move(steps), kFrameMs));
}

}  // namespace
