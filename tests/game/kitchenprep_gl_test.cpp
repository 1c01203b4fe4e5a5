// The first kitchen preparation of the story on the real game and its staged data, played as a newcomer
// who does what each tip says: a player who has beaten the first three levels (and played the danger zone
// after them) reaches level 4's kitchen preparation, buys the dish the tutorial asks for (the purchase
// achievement pops up), puts it on the menu, opens the appetizers and, as the last tip says, buys and
// chooses the first appetizer and the first dessert before cooking; pressing Cook! before the menu is full
// asks first. The menu so chosen is then played headless by the play-through's fair player, who wins
// level 4 with it. A second visit cooks one dish after saying yes to the question. The saved progress is
// read back from the preference file. HM_SCREENSHOT_DIR=folder saves every step as kitchenprep_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/achievement/achievementmanager.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/kptutorial.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/shell/efigsbox.h"
#include "game/shell/playervalue.h"
#include "gamewalkfixture.h"
#include "screenlook.h"
#include "sprite/sprite.h"
#include "support/gameplay.h"
#include "text/textgraphic.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/window/spritelayer.h"
#include "widget/text.h"
#include "xml/stringtable.h"
#include "xml/xmlnode.h"

namespace {

using namespace gamewalk;

// One frame of 16 ms a pass: the fades and the pop-up move as a player sees them.
constexpr uint32_t kFrameMs = 16;
// Passes the game has after each step: the steps wait for what they need.
constexpr int kSettlePasses = 8;
// The goals of the first three levels: a player who just reached each has these stars to spend.
constexpr int kStarsAfterThreeLevels = 14 + 18 + 27;
// The dish the tutorial has the player buy, at 10 stars.
constexpr int kTutorialDish = 3, kTutorialPrice = 10;
constexpr unsigned kPrepLevel = 4;
// How far apart, summed over red, green and blue, the mean colours of the open course's button and of a
// closed one are at least: a player sees at a glance which page the book shows.
constexpr int kOpenTabContrast = 120;

// The menu the newcomer chose, for the headless play after the walk.
LevelScreen::Menu gChosenMenu;

class GLKitchenPrepWalkTest : public GameWalkTest {
 protected:
  static RRecipeTab* Book() { return OnTopAs<RRecipeTab>("kitchenprep_recipetab"); }
  static RKitchenPrep* Prep() { return Book() ? Book()->mKitchenPrep : nullptr; }
  static std::string Label(const char* label) {
    return TPlatform::GetInstance()->GetStringTable()->GetString(label).c_str();
  }
  // The shot, once no screen transition is under way.
  static Step SteadyShot(const char* name) {
    return
        [shot = Shot(name)] { return !(gTransitionManager && gTransitionManager->GetCurrent()) && shot(); };
  }
  static int Stars() { return PlayerValue<RIntBlock>("kx_numstars", -1); }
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
  // The course is shown, its button alone on, and it looks so: drawn, the open course's button stands
  // out from the others (once no achievement's pop-up lies over them).
  static Step CourseShown(int course) {
    return [course] {
      if (!Book() || Book()->mCourse != course || RAchievementManager::GetInstance()->GetPopup(0))
        return false;
      TRenderer* renderer = TRenderer::GetInstance();
      if (!renderer->BeginDraw(false)) return false;
      Windows()->DrawLayer(TWindow::kDrawNormal);
      const std::vector<TColor32> pixels = ReadBackPixels(TRect(0, 0, 800, 600), 600);
      renderer->EndDraw(false);
      int mean[RKitchenPrep::kCourses][3] = {};
      for (int other = 0; other < RKitchenPrep::kCourses; ++other) {
        TButton* button = OnTopAs<TButton>(RKitchenPrep::kCourseButtons[other]);
        EXPECT_EQ(button->IsOn(), other == course) << other;
        TRect r;
        button->GetWindowRect(&r);
        long sum[3] = {}, count = 0;
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x, ++count) {
            const TColor32 c = pixels[size_t(y) * 800 + size_t(x)];
            sum[0] += c.Red();
            sum[1] += c.Green();
            sum[2] += c.Blue();
          }
        }
        for (int i = 0; i < 3; ++i) mean[other][i] = int(sum[i] / std::max(count, 1L));
      }
      for (int other = 0; other < RKitchenPrep::kCourses; ++other) {
        if (other == course) continue;
        int apart = 0;
        for (int i = 0; i < 3; ++i) apart += std::abs(mean[course][i] - mean[other][i]);
        EXPECT_GE(apart, kOpenTabContrast)
            << "course " << course << "'s button beside course " << other << "'s";
      }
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
  // "Buy a dish and put it on the menu", as a newcomer reads it: the book's top row, bought by its buy
  // button and chosen by a click on it.
  static std::vector<Step> BuyAndChooseTheFirst() {
    auto id = std::make_shared<int>(-1);
    auto buy = std::make_shared<std::string>(), row = std::make_shared<std::string>();
    return {
        Until([id, buy, row] {
          if (!Book() || Book()->mRows.empty()) return false;
          *id = std::atoi(Book()->mRows.front()->GetName().c_str() + 5);  // "dish_%d"
          *buy = RRecipeTab::kBuyButtonPrefix + std::to_string(*id);
          *row = RRecipeTab::kDishButtonPrefix + std::to_string(*id);
          return !RRecipeTab::IsDishPurchased(*id);
        }),
        [buy] { return Click(buy->c_str())(); },
        Until([id] { return RRecipeTab::IsDishPurchased(*id); }),
        [row] { return Click(row->c_str())(); },
        Until([id] { return RRecipeTab::GetDishFromId(*id)->mSelected; }),
    };
  }
  // Every tip the kitchen preparation shows (the tutorials' steps, each level's tip, à la carte's) stands
  // whole in its bubble in every language.
  static void ExpectEveryTipFits() {
    std::vector<std::string> labels = {"kitchenchoice_blurb"};
    for (const char* file : {"xml/kitchenprep_tutorial.xml", "xml/kitchenprep_tutorial2.xml"}) {
      auto tutorial = std::make_shared<RKPTutorial>(nullptr);
      tutorial->Parse(file);
      for (const auto& step : tutorial->mSteps) labels.push_back(step->mLabel.c_str());
    }
    for (int number = 1; number <= RLoading::kLevels; ++number) {
      TXmlNode document;
      document.ParseFile(str::getFormatted("levels/level%02d.xml", number).c_str());
      TXmlNode* level = document.GetChild("level");
      TXmlNode* blurb = level ? level->GetChild("kp_blurb") : nullptr;
      if (blurb) labels.push_back(blurb->GetContent().c_str());
    }
    EXPECT_GT(labels.size(), 40u);
    TStringTable* strings = TPlatform::GetInstance()->GetStringTable();
    TText* tip = OnTopAs<TText>("kitchenprep_tip_text");
    const std::string shown = tip->GetText().c_str();
    for (const char* language : {"en", "fr", "it", "de", "es"}) {
      ASSERT_TRUE(strings->LoadStringTable(EFIGSBox::StringTableName(language).c_str()));
      for (const std::string& label : labels) {
        Prep()->SetTextLabel("kitchenprep_tip_text", label.c_str());
        EXPECT_EQ(screenlook::LayoutFaults(*tip, tip->GetWindowWidth()), "")
            << language << " " << label << ": " << tip->GetText().c_str();
      }
    }
    ASSERT_TRUE(
        strings->LoadStringTable(EFIGSBox::StringTableName(EFIGSBox::EFIGS_DEFAULT_LANGUAGE).c_str()));
    Prep()->SetTextText("kitchenprep_tip_text", shown.c_str());
  }
};

TEST_F(GLKitchenPrepWalkTest, ANewcomerWhoFollowsTheTipsFillsTheMenuAndWinsLevelFour) {
  std::vector<Step> steps = NewPlayer("Bot");
  steps.push_back(Check([] {
    RState* state = TSettings::GetInstance()->GetState();
    state->GetIntBlock("kx_levelsbeat")->SetValue(int(kPrepLevel) - 1);
    state->GetIntBlock("kx_dzplayed")->SetValue(1);
    state->GetIntBlock("kx_numstars")->SetValue(kStarsAfterThreeLevels);
    state->SaveBlocks();
  }));
  steps.push_back(Click("mainmenu_play"));
  std::vector<Step> game = {
      // The first step: buy the Spaghetti Bolognese, shown by the arrow and the tip; the book opens on
      // the main courses, and their button shows it.
      Screen("kitchenprep_recipetab"),
      StepShown("kp_tut_01"),
      CourseShown(RRecipe::eEntree),
      Check([] {
        EXPECT_EQ(RTolvash::gLevel->mNumber, kPrepLevel);
        EXPECT_EQ(TextOf("kitchenprep_tip_text"), Label("kp_tut_01"));
        EXPECT_FALSE(RRecipeTab::IsDishPurchased(kTutorialDish));
        EXPECT_TRUE(OnTopAs<TSlider>("kitchenprep_recipeslider")->GetHandle()->IsVisible());
        EXPECT_TRUE(OnTopAs<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
        ExpectArrowAt("dish_buybutton_3");
        ExpectEveryTipFits();
      }),
      SteadyShot("kitchenprep_tutorial_buy"),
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
                      .find("<b>" + std::to_string(kStarsAfterThreeLevels - kTutorialPrice) + "</b>"),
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
      SteadyShot("kitchenprep_purchase_achievement"),
      // The second step: put the dish on the menu. Cook! waits until the tutorial lets it go on.
      StepShown("kp_tut_02"),
      Check([] { ExpectArrowAt("dish_button_3"); }),
      SteadyShot("kitchenprep_tutorial_choose"),
      Click("dish_button_3"),
      // The last step: the appetizers, and the rest of the menu in its words.
      StepShown("kp_tut_03"),
      Check([] {
        EXPECT_TRUE(RRecipeTab::GetDishFromId(kTutorialDish)->mSelected);
        // The row's look changed under the pointer; what the book hid stays hidden.
        EXPECT_FALSE(OnTop("dish_buybutton_3")->IsVisible());
        EXPECT_EQ(ShownRibbons(kTutorialDish), RRecipeTab::GetDishFromId(kTutorialDish)->mStarRating);
        EXPECT_EQ(RTolvash::gLevel->Files(RRecipe::eEntree)[0],
                  RRecipeTab::GetDishFromId(kTutorialDish)->mXmlFile);
        EXPECT_TRUE(OnTopAs<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
        ExpectArrowAt("kitchenprep_appetizers");
      }),
      SteadyShot("kitchenprep_tutorial_appetizers"),
      Click("kitchenprep_appetizers"),
      CourseShown(RRecipe::eAppetizer),
      Until([] { return Prep()->GetTutorial()->AllStepsComplete(); }),
      Check([] {
        // The last tip stays, to be followed to the end.
        EXPECT_EQ(TextOf("kitchenprep_tip_text"), Label("kp_tut_03"));
        EXPECT_TRUE(OnTopAs<TSlider>("kitchenprep_recipeslider")->GetHandle()->IsVisible());
        EXPECT_FALSE(OnTopAs<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
        EXPECT_FALSE(Prep()->FullMenuChosen());
      }),
      // Cook! pressed too soon asks whether to cook a menu with empty slots; No goes back to it.
      Click("kitchenprep_continue_button"),
      Screen("menuwarning_no"),
      SteadyShot("kitchenprep_menuwarning"),
      Click("menuwarning_no"),
      Screen("kitchenprep_recipetab"),
      Check([] { EXPECT_EQ(RTolvash::gLevel->GetNumChosen(RRecipe::eEntree), 1); }),
  };
  // The tip's words: an appetizer bought and put on the menu, the same under Desserts, then Cook!.
  for (Step& step : BuyAndChooseTheFirst()) game.push_back(std::move(step));
  game.push_back(Click("kitchenprep_desserts"));
  game.push_back(CourseShown(RRecipe::eDessert));
  for (Step& step : BuyAndChooseTheFirst()) game.push_back(std::move(step));
  std::vector<Step> rest = {
      Check([] {
        EXPECT_TRUE(Prep()->FullMenuChosen());
        EXPECT_EQ(RAchievementManager::GetInstance()->GetPopup(1), nullptr)
            << "one pop-up for the ladder's rung";
        for (const char* slot :
             {"kitchenprep_appetizers_0", "kitchenprep_entrees_0", "kitchenprep_desserts_0"})
          EXPECT_EQ(OnTopAs<RSpriteLayer>(slot)->GetRootSprite()->GetChildren().size(), 1u) << slot;
        for (int course = 0; course < RKitchenPrep::kCourses; ++course) {
          for (int slot = 0; slot < RKitchenPrep::kSlots; ++slot)
            gChosenMenu[course][slot] = RTolvash::gLevel->Files(RRecipe::ECourse(course))[slot].c_str();
        }
      }),
      SteadyShot("kitchenprep_menu_chosen"),
      // The most stars a player can have, whole beside their words, in every language.
      Check([] {
        const int stars = Stars();
        PlayerBlock<RIntBlock>("kx_numstars")->SetValue(INT_MAX);
        Prep()->UpdateStarTotal();
        EXPECT_NE(TextOf("kitchenprep_startotal").find("<b>2,147,483,647</b>"), std::string::npos);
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
        ASSERT_TRUE(
            strings->LoadStringTable(EFIGSBox::StringTableName(EFIGSBox::EFIGS_DEFAULT_LANGUAGE).c_str()));
        PlayerBlock<RIntBlock>("kx_numstars")->SetValue(stars);
        Prep()->UpdateStarTotal();
      }),
      // A full menu cooks at once: the loading screen turns it into recipes and opens level 4.
      Click("kitchenprep_continue_button"),
      Screen("tolvash_scorer"),
      Check([] {
        ASSERT_NE(RTolvash::gLevel, nullptr);
        EXPECT_EQ(RTolvash::gLevel->mNumber, kPrepLevel);
        for (int course = 0; course < RKitchenPrep::kCourses; ++course)
          EXPECT_EQ(RTolvash::gLevel->Files(RRecipe::ECourse(course))[0], gChosenMenu[course][0].c_str());
        EXPECT_EQ(TextOf("tolvash_goal"), "14");
      }),
      // The appetizers' bar has slid in.
      Until([] {
        const RActivityBar* bar = RTolvash::gTolvash ? RTolvash::gTolvash->mBars[0] : nullptr;
        return bar && bar->GetRect().left == bar->mTargetPos.x;
      }),
      SteadyShot("kitchenprep_level04"),
      // What the preference file holds now: three dishes bought, the tutorial seen.
      Check([] {
        const TPrefs prefs(false);
        const int user = TSettings::GetInstance()->GetCurrentUser();
        int spent = 0;
        unsigned char dishes[75] = {}, achievements[RAchievementManager::kNumAchievements] = {};
        prefs.GetBinary("kx_dishes", dishes, sizeof dishes, user);
        for (int id = 0; id < 75; ++id) {
          if (dishes[id]) spent += RRecipeTab::GetDishFromId(unsigned(id))->mStarCost;
        }
        EXPECT_EQ(std::count(std::begin(dishes), std::end(dishes), 1), 3);
        EXPECT_EQ(dishes[kTutorialDish], 1);
        EXPECT_EQ(prefs.GetInt("kx_numstars", -1, user), kStarsAfterThreeLevels - spent);
        EXPECT_EQ(prefs.GetInt("kx_a_numrecipe", -1, user), 3);
        EXPECT_EQ(prefs.GetInt("kx_seenkptutorial", -1, user), 1);
        EXPECT_EQ(prefs.GetInt("kx_seenkptutorial2", -1, user), 0);
        prefs.GetBinary("kx_achievements", achievements, sizeof achievements, user);
        for (int a = 0; a < RAchievementManager::kNumAchievements; ++a)
          EXPECT_EQ(achievements[a], a == RAchievementManager::eRecipe1) << a;
      }),
  };
  for (Step& step : rest) game.push_back(std::move(step));
  for (Step& step : game) steps.push_back(Unpaused(std::move(step)));
  // Back to the menu and into the kitchen preparation again, without its tutorial now: one dish cooks
  // once the player says yes.
  for (Step& step : LeaveTheLevel()) steps.push_back(std::move(step));
  std::vector<Step> again = {
      Click("mainmenu_play"),
      Screen("kitchenprep_recipetab"),
      Check([] { EXPECT_EQ(Prep()->GetTutorial(), nullptr); }),
      Click("dish_button_3"),
      Until([] { return RTolvash::gLevel->GetNumChosen(RRecipe::eEntree) == 1; }),
      Click("kitchenprep_continue_button"),
      Screen("menuwarning_no"),
      Click("menuwarning_yes"),
      Screen("tolvash_scorer"),
      Check([] {
        EXPECT_EQ(RTolvash::gLevel->mNumber, kPrepLevel);
        EXPECT_EQ(RTolvash::gLevel->GetNumChosen(RRecipe::eAppetizer), 0);
        EXPECT_EQ(RTolvash::gLevel->GetNumChosen(RRecipe::eEntree), 1);
      }),
  };
  for (Step& step : again) steps.push_back(Unpaused(std::move(step)));
  for (Step& step : LeaveTheLevelAndQuit()) steps.push_back(std::move(step));
  ASSERT_TRUE(Play(std::move(steps), kFrameMs, kSettlePasses));

  // The newcomer's menu, cooked with the fair player's timing, wins level 4.
  GamePlay play;
  LevelScreen screen(play);
  ActivityBot bot(play);
  ASSERT_TRUE(screen.MakeLevel(kPrepLevel, gChosenMenu));
  RTolvash* level = screen.Open();
  ASSERT_NE(level, nullptr);
  bot.SetPlayer(FairPlayer(), kPrepLevel);
  ASSERT_TRUE(bot.PlayLevel(level, 900000));
  std::printf("level %u with %s, %s and %s: %d stars of %d\n", kPrepLevel, gChosenMenu[0][0].c_str(),
              gChosenMenu[1][0].c_str(), gChosenMenu[2][0].c_str(), level->mScorer->GetTotalScore(),
              RTolvash::gLevel->mGoal);
  EXPECT_GE(level->mScorer->GetTotalScore(), RTolvash::gLevel->mGoal);
}

}  // namespace
