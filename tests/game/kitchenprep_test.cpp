/*
 * Tests the kitchen preparation screen against a small set of sandbox files, from the list of
 * dishes and the purchases to the chosen menu and the tutorial that guides it. A typical test sets
 * the player's saved progress, opens the screen, presses buttons by name and then reads back
 * windows, state blocks and the level's recipe files. Progress has to come before Open, because
 * the level number, the bought dishes and the tutorial are settled from it as the screen opens.
 * Dish lists, the current level and the saved state are shared statics, so a purchase or a choice
 * made through one class is checked through another. The tutorial tests add their own step files,
 * and a few plain tests check pure rules without a screen.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "game/kitchen/dish.h"
#include "game/kitchen/dishbutton.h"
#include "game/kitchen/kptutorial.h"
#include "kitchenfixture.h"
#include "prefs/prefs.h"
#include "sprite/sprite.h"
#include "support/stagedasset.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/window/spritelayer.h"
#include "widget/button.h"
#include "widget/slider.h"
#include "widget/text.h"

namespace {

using Names = std::vector<std::string>;

// Three levels beaten means the screen prepares level 4. The order has two groups: the bought
// dishes 1 and 9 lead, then 3 and 120 follow, although 9 has a higher id than 3.
TEST_F(KitchenFixture, TheBookListsTheCoursesDishesOfTheLevelBoughtFirst) {
  // Level 4: dish 7 (from level 5) is not listed yet; the free dish 1 is bought uncounted.
  Progress(3, 40, {9});
  // The free dish changes neither the purchase count nor the stars: the count is 1 for dish 9
  // alone, and the 40 stars stay whole.
  ASSERT_EQ(Open(), "");
  EXPECT_EQ(Rows(), (Names{"dish_1", "dish_9", "dish_3", "dish_120"}));
  EXPECT_TRUE(RRecipeTab::IsDishPurchased(1));
  EXPECT_EQ(Value("kx_a_numrecipe"), 1) << "the free dish is not counted";
  EXPECT_EQ(Value("kx_numstars"), 40);
  EXPECT_FALSE(Find("dish_buybutton_1")->IsVisible());
  EXPECT_TRUE(Find("dish_buybutton_3")->IsVisible());
  EXPECT_EQ(StarTotal(), "<font face='fonts/title_round.mvec' size='26'><b>40</b></font> stars to spend");
  EXPECT_STREQ(Get<TText>("kitchenprep_tip_text")->GetText().c_str(), "Pick your menu");
  EXPECT_TRUE(Get<TButton>("kitchenprep_entrees")->IsOn());
  // Three ribbons for dish 3.
  TWindow* row = Find("dish_3");
  // A dish's rating shows as that many leading ribbons: with a rating of 3, ribbons 0 to 2 are
  // visible, and 3 and 4 stay hidden.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(row->GetChildWindow(str::getFormatted("dish_ribbon_%d", i), -1)->IsVisible(), i < 3) << i;

  // Level 5 lists dish 7 too.
  RRecipeTab::DeleteDishLists();
  // This call names no bought dish, yet dish 9 still stands in the bought group below: progress
  // set earlier in the same test keeps its purchases. Dish 7 joins the unbought ones between 3 and
  // 120.
  Progress(4, 40);
  ASSERT_EQ(Open(), "");
  EXPECT_EQ(Rows(), (Names{"dish_1", "dish_9", "dish_3", "dish_7", "dish_120"}));
}

// The total in the language's digit grouping: the most stars a player can have are drawn smaller, whole.
TEST_F(KitchenFixture, TheStarTotalShowsTheMostStarsWhole) {
  // The font size depends on the length of the number: 40 is drawn at size 26, the ten digits of
  // the largest int at 16. The tags are part of the text, so a change to the font or its sizes
  // breaks these comparisons.
  Progress(3, INT_MAX);
  ASSERT_EQ(Open(), "");
  EXPECT_EQ(StarTotal(),
            "<font face='fonts/title_round.mvec' size='16'><b>2,147,483,647</b></font> stars to spend");
}

// The list loads on first use, and a second LoadDishes must leave its 7 entries as they are. A
// failed read is not remembered as an empty list: once the file is back, the next call reads it
// and finds all 7 again. Rescan follows each change of the files so that the game's file lookup
// sees it.
TEST_F(KitchenFixture, TheListIsReadOnceAndAMissingFileIsReadAgainLater) {
  EXPECT_EQ(RRecipeTab::GetCurrentDishList().size(), 7u);
  RRecipeTab::LoadDishes();
  EXPECT_EQ(RRecipeTab::GetCurrentDishList().size(), 7u) << "never appended twice";
  RRecipeTab::DeleteDishLists();
  std::remove(mFiles.Assets("xml/italian.xml").c_str());
  mFiles.Rescan();
  EXPECT_TRUE(RRecipeTab::GetCurrentDishList().empty());
  mFiles.Write("assets/xml/italian.xml", kDishes);
  mFiles.Rescan();
  EXPECT_EQ(RRecipeTab::GetCurrentDishList().size(), 7u);
}

// Follows one purse through several purchases: 20 stars less 12 for dish 3 leave 8, and 8 less 5
// for dish 9 leave 3. A refused purchase must leave the stars, the count and the bought row as
// they were.
TEST_F(KitchenFixture, BuyingCostsStarsCountsThePurchaseAndIsRefusedWithoutEnoughStars) {
  // The manager has to exist before the first purchase, since the award is given during the
  // purchase itself. One dish earns the first rung, and the rung for five must stay unearned.
  RAchievementManager* achievements = RAchievementManager::CreateAchievementManager();
  Progress(3, 20);
  ASSERT_EQ(Open(), "");
  Press("dish_buybutton_3");
  EXPECT_TRUE(RRecipeTab::IsDishPurchased(3));
  EXPECT_EQ(Value("kx_numstars"), 8);
  EXPECT_EQ(Value("kx_a_numrecipe"), 1);
  EXPECT_TRUE(achievements->AchievementEarned(RAchievementManager::eRecipe1));
  EXPECT_FALSE(achievements->AchievementEarned(RAchievementManager::eRecipe5));
  EXPECT_FALSE(Find("dish_buybutton_3")->IsVisible());
  EXPECT_EQ(StarTotal(), "<font face='fonts/title_round.mvec' size='26'><b>8</b></font> stars to spend");
  // Saved at once.
  TPrefs stored(false);
  // A second preferences object reads the values back, which shows that they reached the store and
  // not just the state blocks in memory.
  EXPECT_EQ(stored.GetInt("kx_numstars", -1, 0), 8);
  EXPECT_EQ(stored.GetInt("kx_a_numrecipe", -1, 0), 1);

  // This purchase lowers the stars from 8 to 3 and raises the count to 2. The press on dish 120
  // after it must change neither number.
  Press("dish_buybutton_9");
  EXPECT_TRUE(RRecipeTab::IsDishPurchased(9));
  Press("dish_buybutton_120");
  EXPECT_FALSE(RRecipeTab::IsDishPurchased(120)) << "outside the saved row";
  EXPECT_EQ(Value("kx_numstars"), 3);
  EXPECT_EQ(Value("kx_a_numrecipe"), 2);
  // Too dear now.
  RDish* dish = RRecipeTab::GetDishFromId(5);
  // Calls the purchase directly, without a button, so the refusal is shown to lie in PurchaseDish
  // itself and not in the row's look.
  EXPECT_FALSE(RRecipeTab::PurchaseDish(dish, true));
  EXPECT_EQ(Value("kx_numstars"), 3);
  EXPECT_FALSE(RRecipeTab::IsDishPurchased(5));
}

// The count picks a band: below 5 gives 9, from 5 to 19 gives 10, from 20 to 74 gives 11, and from
// 75 on gives 12. The cases sit on both sides of each border, so an off-by-one shows up. A
// negative count gives -1, no achievement.
TEST(RecipeTab, ThePurchaseLadderAwardsByTheNewCount) {
  const struct {
    int count, achievement;
  } cases[] = {{-1, -1}, {0, 9}, {1, 9}, {4, 9}, {5, 10}, {19, 10}, {20, 11}, {74, 11}, {75, 12}, {80, 12}};
  for (const auto& c : cases) EXPECT_EQ(RRecipeTab::PurchaseAchievement(c.count), c.achievement) << c.count;
}

TEST_F(KitchenFixture, ATamperedRowOfDishesReadsNotBoughtAndNeverGrowsPastTheDishes) {
  // A stored row of two bytes, the second not a plain 1: read as a row of every dish, the second not
  // bought.
  const char shortRow[] = {1, 2};
  // The bytes go into the preferences first and LoadBlocks then reads them, so they take the same
  // way in as a real saved game. Loading must stretch the two bytes to the full row of kNumDishes.
  TSettings::GetInstance()->GetPrefs()->SetBinary("kx_dishes", shortRow, sizeof shortRow, 0, true);
  State()->LoadBlocks();
  VBinaryBlock* dishes = State()->GetBinaryBlock("kx_dishes");
  ASSERT_EQ(dishes->GetSize(), RRecipeTab::kNumDishes);
  const struct {
    int id;
    bool bought;
  } cases[] = {{-1, false}, {0, true}, {1, false}, {2, false}, {74, false}, {75, false}, {120, false}};
  // Byte 0 holds 1, so dish 0 is bought. Byte 1 holds 2, and since just a plain 1 counts, dish 1
  // is not. Ids beyond the two stored bytes read as not bought, and ids outside the row, such as
  // -1 and 120, answer false rather than reading past it.
  for (const auto& c : cases) EXPECT_EQ(RRecipeTab::IsDishPurchased(c.id), c.bought) << c.id;

  State()->GetIntBlock("kx_numstars")->SetValue(50);
  RDish outside;
  outside.mId = 120;
  // An id outside the row is refused before anything is paid: the 50 stars stay and the row keeps
  // its size. Dish 10 lies inside it, so its price of 5 is taken and 45 remain.
  EXPECT_FALSE(RRecipeTab::PurchaseDish(&outside, true));
  outside.mId = -1;
  EXPECT_FALSE(RRecipeTab::PurchaseDish(&outside, true));
  EXPECT_EQ(Value("kx_numstars"), 50);
  EXPECT_EQ(dishes->GetSize(), RRecipeTab::kNumDishes);
  RDish inside;
  inside.mId = 10;
  inside.mStarCost = 5;
  EXPECT_TRUE(RRecipeTab::PurchaseDish(&inside, true));
  EXPECT_TRUE(RRecipeTab::IsDishPurchased(10));
  EXPECT_EQ(Value("kx_numstars"), 45);
}

// A press on a bought dish switches it on or off the menu. Level 4 has two slots for main courses
// here, so dishes 3 and 9 fill them and dish 1 is turned away without being marked as selected.
TEST_F(KitchenFixture, AFullCourseRefusesAnotherDishAndTakesAChosenOneOff) {
  Progress(3, 0, {3, 9});
  ASSERT_EQ(Open(), "");
  RLevel* level = RTolvash::gLevel;
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->mNumber, 4u);
  // Two different rules are at work: the continue button wakes with the first dish chosen, while
  // FullMenuChosen stays false until the other slots the level asks for are filled as well.
  EXPECT_TRUE(Get<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
  Press("dish_button_3");
  EXPECT_FALSE(Get<RDisableButton>("kitchenprep_continue_button")->IsDisabled()) << "one dish is enough";
  EXPECT_FALSE(mPrep->FullMenuChosen());
  Press("dish_button_9");
  Press("dish_button_1");
  EXPECT_EQ(level->GetNumChosen(RRecipe::eEntree), 2);
  EXPECT_STREQ(level->mEntreeFiles[0].c_str(), "recipes/r03.xml");
  EXPECT_STREQ(level->mEntreeFiles[1].c_str(), "recipes/r09.xml");
  EXPECT_FALSE(RRecipeTab::GetDishFromId(1)->mSelected) << "the course is full";
  EXPECT_FALSE(mPrep->FullMenuChosen()) << "no appetizer yet";
  // Taking one off makes room.
  Press("dish_button_3");
  // Dish 1 takes slot 0, the one dish 3 left. A new dish fills the first free slot.
  Press("dish_button_1");
  EXPECT_STREQ(level->mEntreeFiles[0].c_str(), "recipes/r01.xml");
  EXPECT_TRUE(RRecipeTab::GetDishFromId(1)->mSelected);
  EXPECT_FALSE(RRecipeTab::GetDishFromId(3)->mSelected);
  // An unbought dish cannot be chosen.
  Press("kitchenprep_appetizers");
  EXPECT_EQ(Rows(), (Names{"dish_4"}));
  Press("dish_button_4");
  EXPECT_EQ(level->GetNumChosen(RRecipe::eAppetizer), 0);
  // The press reaches the purchase, but the purse is empty. The stars must stay at 0 and not drop
  // below it.
  Press("dish_buybutton_4");
  EXPECT_EQ(Value("kx_numstars"), 0) << "no stars to buy it";
}

// The level asks for one appetizer, two main courses and no dessert. Slots beyond those numbers
// are hidden, and a course that is not needed swaps its button for its disabled window.
TEST_F(KitchenFixture, SlotsShowTheNeededCoursesAndOneIconEachForTheChosenDish) {
  Progress(3, 0, {3, 9});
  ASSERT_EQ(Open(), "");
  const struct {
    const char* name;
    bool shown;
  } slots[] = {{"kitchenprep_appetizers_0", true},      {"kitchenprep_appetizers_1", false},
               {"kitchenprep_entrees_0", true},         {"kitchenprep_entrees_1", true},
               {"kitchenprep_entrees_2", false},        {"kitchenprep_desserts_0", false},
               {"kitchenprep_desserts_disabled", true}, {"kitchenprep_desserts", false},
               {"kitchenprep_appetizers", true},        {"kitchenprep_appetizers_disabled", false}};
  for (const auto& slot : slots) EXPECT_EQ(Find(slot.name)->IsVisible(), slot.shown) << slot.name;

  // Counts the sprites hanging in a slot: one for a chosen dish, none for an empty slot. An icon
  // left behind by an earlier choice would show as a higher number.
  auto icons = [&](const char* slot) {
    return Get<RSpriteLayer>(slot)->GetRootSprite()->GetChildren().size();
  };
  // Three rounds of on and off must leave nothing behind in slot 0. Dish 9 then takes slot 0 and
  // dish 3 slot 1, so one icon each is expected.
  for (int i = 0; i < 3; ++i) {
    Press("dish_button_3");
    Press("dish_button_3");
  }
  Press("dish_button_9");
  Press("dish_button_3");
  EXPECT_EQ(icons("kitchenprep_entrees_0"), 1u);
  EXPECT_EQ(icons("kitchenprep_entrees_1"), 1u);
  // Taking dish 9 off empties slot 0, and dish 3 stays in slot 1: the remaining dishes do not move
  // up.
  Press("dish_button_9");
  EXPECT_EQ(icons("kitchenprep_entrees_0"), 0u) << "its dish was taken off";
  EXPECT_EQ(icons("kitchenprep_entrees_1"), 1u);
}

TEST_F(KitchenFixture, PagingMovesTheSliderByAPageWithinItsRange) {
  Progress(4, 0);
  ASSERT_EQ(Open(), "");
  TSlider* slider = Get<TSlider>("kitchenprep_recipeslider");
  // The list is at its top already, so paging up must stop at 0 and not go negative.
  Run("RecipesUp()");
  EXPECT_FLOAT_EQ(slider->GetValue(), 0);
  Run("RecipesDown() RecipesDown() RecipesDown()");
  EXPECT_NEAR(slider->GetValue(), 0.45f, 1e-5f);
  // Five rows reaching 346 pixels in a view of 210: the list has scrolled by 0.45 of the 136 hidden.
  EXPECT_EQ(mTab->GetInterior()->GetRect().top, -61);
  // A course button goes back to the top.
  Press("kitchenprep_entrees");
  EXPECT_FLOAT_EQ(slider->GetValue(), 0);
  EXPECT_EQ(mTab->GetInterior()->GetRect().top, 0);
}

TEST_F(KitchenFixture, AScrolledAwayRowIgnoresThePointer) {
  Progress(4, 0);
  ASSERT_EQ(Open(), "");
  EXPECT_EQ(Rows(), (Names{"dish_1", "dish_3", "dish_7", "dish_9", "dish_120"}));
  auto* third = Get<RDishButton>("dish_button_7");
  ASSERT_NE(third, nullptr);
  // Rows stand 70 pixels apart, so the third one begins at 2 * 70 = 140. The button needs this
  // offset to work out which part of it is in view.
  EXPECT_EQ(third->mRowOffset, 140);
  // The top 30 pixels of the third row lie above the view.
  mTab->GetInterior()->SetWindowPos(0, -170);
  // With the list moved up by 170, the row's top is at 140 - 170 = -30. A pointer at 20 within the
  // row is therefore 10 pixels above the view and is refused, while one at 40 is 10 pixels inside
  // it and makes the button hover.
  EXPECT_FALSE(third->OnMouseMove(TPoint(100, 20)));
  EXPECT_NE(third->GetState(), TButton::kHover);
  third->OnMouseMove(TPoint(100, 40));
  EXPECT_EQ(third->GetState(), TButton::kHover);
}

// The game's own row: a bought dish's row changing its look brings back neither its buy button nor the
// ribbons above its rating.
TEST_F(KitchenFixture, ABoughtRowKeepsItsBuyButtonAndSpareRibbonsHiddenInEveryLook) {
  // Replaces the sandbox's own scripts with the staged ones, because the looks under test are set
  // up there. The looks script must run before the screen opens.
  for (const char* script : {"scripts/dish.lua", "scripts/looks.lua"})
    mFiles.Write(std::string("assets/") + script, StagedAsset("data", script));
  mFiles.Rescan();
  ASSERT_EQ(Run("ReadFile('scripts/looks.lua')"), "");
  Progress(3, 40);
  Open();  // its sounds and labels are not in the sandbox
  auto* button = Get<RDishButton>("dish_button_1");
  ASSERT_NE(button, nullptr);
  TWindow* row = Find("dish_1");
  // Changing the look of a button can touch the windows of its row, so visibility is checked after
  // each change. Dish 1 has a rating of 2, which leaves ribbons 2 to 4 hidden in all three looks.
  for (TButton::EMouseState look : {TButton::kHover, TButton::kPressed, TButton::kNormal}) {
    button->SetState(look);
    EXPECT_FALSE(Find("dish_buybutton_1")->IsVisible()) << look;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(row->GetChildWindow(str::getFormatted("dish_ribbon_%d", i), -1)->IsVisible(), i < 2)
          << look << " " << i;
    }
  }
  EXPECT_TRUE(Find("dish_buybutton_3")->IsVisible()) << "a dish to buy keeps its button";
}

// Ids below ten are padded with a zero, so 7 becomes 07, and longer ids such as 120 are kept
// whole. The string table's labels have to follow the same pattern.
TEST(Dish, LabelsCarryTheIdWithAtLeastTwoDigits) {
  RDish dish;
  dish.mId = 7;
  EXPECT_STREQ(dish.GetName().c_str(), "recipe_name_07");
  dish.mId = 120;
  EXPECT_STREQ(dish.GetDescription().c_str(), "recipe_description_120");
}

// A kitchen opens with every 15 levels beaten: 15 gives 0, 30 gives 1 and 45 gives 2. Below 15 the
// answer is 3, one past the last kitchen, so callers must not take it for a kitchen's index.
TEST_F(KitchenFixture, TheKitchensOpenByLevelsBeatenAndTheChoiceKeepsOnlyKitchens) {
  const struct {
    int beaten, latest;
  } cases[] = {{0, 3}, {14, 3}, {15, 0}, {29, 0}, {30, 1}, {44, 1}, {45, 2}};
  for (const auto& c : cases) {
    Progress(c.beaten, 0);
    EXPECT_EQ(RKitchenChoice::GetLatestUnlocked(), c.latest) << c.beaten;
  }
  Progress(30, 0);
  ASSERT_EQ(Build("RKitchenChoice { name = 'choice', w = 600, h = 400,"
                  "  Button { name = 'kitchenchoice_italian_button' }, Window { name = "
                  "'kitchenchoice_italian_disabled' },"
                  "  Button { name = 'kitchenchoice_asian_button' }, Window { name = "
                  "'kitchenchoice_asian_disabled' },"
                  "  Button { name = 'kitchenchoice_french_button' }, Window { name = "
                  "'kitchenchoice_french_disabled' } }"),
            "");
  // With 30 levels beaten the first two kitchens show their buttons and the third its disabled
  // window. For each kitchen exactly one of the two is visible.
  for (const char* shown :
       {"kitchenchoice_italian_button", "kitchenchoice_asian_button", "kitchenchoice_french_disabled"})
    EXPECT_TRUE(Find(shown)->IsVisible()) << shown;
  for (const char* hidden :
       {"kitchenchoice_italian_disabled", "kitchenchoice_asian_disabled", "kitchenchoice_french_button"})
    EXPECT_FALSE(Find(hidden)->IsVisible()) << hidden;
  Run("SetCurrentLevel(2)");
  EXPECT_EQ(RKitchenChoice::ALACARTE_CURRENTLOCATION, 2);
  // Numbers outside the kitchens are ignored on both sides, and the last accepted choice of 2
  // stays.
  Run("SetCurrentLevel(5) SetCurrentLevel(-1)");
  EXPECT_EQ(RKitchenChoice::ALACARTE_CURRENTLOCATION, 2);
}

TEST_F(KitchenFixture, ALaCarteListsEveryDishToChooseOnItsKitchensLevelWithoutTutorial) {
  TSettings::GetInstance()->SetCurrentGameMode(TSettings::kModeAlaCarte);
  mFiles.Write("assets/levels/level14.xml", "<level><goal>40</goal><entrees><num>1</num></entrees></level>");
  mFiles.Rescan();
  // The tutorial is left unseen on purpose: its absence below then comes from the game mode and
  // not from the saved flag. The level is 14, not the 21 that would follow 20 beaten levels.
  Progress(20, 0, {}, false);
  ASSERT_EQ(Open(), "");
  EXPECT_EQ(RTolvash::gLevel->mNumber, 14u);
  EXPECT_EQ(mPrep->GetTutorial(), nullptr);
  EXPECT_FALSE(Find("dish_buybutton_3")->IsVisible());
  Press("dish_button_3");
  EXPECT_EQ(RTolvash::gLevel->GetNumChosen(RRecipe::eEntree), 1) << "unbought, but à la carte";
}

}  // namespace

namespace {

// Adds the two tutorial files to the kitchen sandbox. Tests that want the tutorial pass false as
// the last argument of Progress, which leaves it unseen.
class KitchenTutorialTest : public KitchenFixture {
 protected:
  void SetUp() override {
    KitchenFixture::SetUp();
    // Three steps: buy dish 3, choose it, open the appetizers. The second names its button twice
    // to check that one press settles both entries, and the note element must not be counted as a
    // step.
    mFiles.Write("assets/xml/kitchenprep_tutorial.xml",
                 "<kptutorial>"
                 "<step><label label=\"kp_tut_1\"/><button name=\"dish_buybutton_3\"/>"
                 "<arrow x=\"600\" y=\"120\" rotation=\"1.57\"/></step>"
                 "<step><label label=\"kp_tut_2\"/><button name=\"dish_button_3\"/><button "
                 "name=\"dish_button_3\"/></step>"
                 "<step><label label=\"kp_tut_3\"/><button name=\"kitchenprep_appetizers\"/></step>"
                 "<note/></kptutorial>");
    mFiles.Write("assets/xml/kitchenprep_tutorial2.xml",
                 "<kptutorial><step><label label=\"kp_tut_1\"/><button "
                 "name=\"kitchenprep_desserts\"/></step></kptutorial>");
    mFiles.Rescan();
  }
};

// While a step waits, buttons it does not name are refused, the continue button included. A
// purchase made under the tutorial is provisional: leaving before Cook! is pressed returns the
// stars, the count and the dish.
TEST_F(KitchenTutorialTest, StepsRefuseEveryOtherButtonAndLeavingGivesTheTutorialsPurchaseBack) {
  Progress(3, 20, {}, false);
  EXPECT_TRUE(RKitchenPrep::IsTutorialReady());
  ASSERT_EQ(Open(), "");
  RKPTutorial* tutorial = mPrep->GetTutorial();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(tutorial->mSteps.size(), 3u);
  EXPECT_STREQ(Get<TText>("kitchenprep_tip_text")->GetText().c_str(), "Buy it");
  EXPECT_TRUE(Get<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
  const struct {
    const char* name;
    bool valid;
  } first[] = {{"dish_buybutton_3", true},
               {"dish_button_3", false},
               {"kitchenprep_continue_button", false},
               {"kitchenprep_appetizers", false}};
  for (const auto& c : first) EXPECT_EQ(mPrep->IsValidButton(c.name), c.valid) << c.name;

  // Out of turn: nothing happens, and a course button springs back off.
  Press("dish_buybutton_9");
  EXPECT_FALSE(RRecipeTab::IsDishPurchased(9));
  // Switches the button on by hand, as a real click would do before its command is handled. The
  // refusal must switch it off again, or two courses would look open at once.
  Get<TButton>("kitchenprep_appetizers")->SetOn(true);
  Press("kitchenprep_appetizers");
  EXPECT_FALSE(Get<TButton>("kitchenprep_appetizers")->IsOn());
  EXPECT_TRUE(Get<TButton>("kitchenprep_entrees")->IsOn());
  EXPECT_EQ(mTab->mCourse, RRecipe::eEntree);

  Press("dish_buybutton_3");
  EXPECT_TRUE(RRecipeTab::IsDishPurchased(3));
  EXPECT_EQ(Value("kx_numstars"), 8);
  // A step naming one button twice is done with one press.
  Press("dish_button_3");
  EXPECT_TRUE(RRecipeTab::GetDishFromId(3)->mSelected);
  EXPECT_EQ(tutorial->GetCurrentStep(), tutorial->mSteps[2]);
  EXPECT_TRUE(Get<RDisableButton>("kitchenprep_continue_button")->IsDisabled()) << "not its turn yet";
  Press("kitchenprep_appetizers");
  EXPECT_TRUE(tutorial->AllStepsComplete());
  EXPECT_EQ(mTab->mCourse, RRecipe::eAppetizer);
  EXPECT_FALSE(Get<RDisableButton>("kitchenprep_continue_button")->IsDisabled());
  EXPECT_TRUE(mPrep->IsValidButton("dish_button_9"));

  // Leaving undoes the purchase, at the dish's own price, and the tutorial stays unseen.
  RLoading::LOADING_SENTPREP = true;
  // The refund is the price paid: 8 stars plus 12 make the 20 of the start, and the count returns
  // to 0. All steps were done by now, so finishing them is not what makes the purchase final.
  Run("DeleteLevel()");
  EXPECT_FALSE(RRecipeTab::IsDishPurchased(3));
  EXPECT_EQ(Value("kx_numstars"), 20);
  EXPECT_EQ(Value("kx_a_numrecipe"), 0);
  EXPECT_EQ(TPrefs(false).GetInt("kx_numstars", -1, 0), 20);
  EXPECT_EQ(RTolvash::gLevel, nullptr);
  EXPECT_FALSE(RLoading::LOADING_SENTPREP);
  EXPECT_TRUE(RKitchenPrep::IsTutorialReady());
}

// The list shows its knob from the first time it opens; while the tutorial runs, whose arrows point at
// rows where they stand, moving the knob scrolls nothing and the knob goes back. Then it scrolls.
TEST_F(KitchenTutorialTest, TheKnobShowsButTheListStaysPutUntilTheTutorialIsDone) {
  Progress(3, 20, {}, false);
  ASSERT_EQ(Open(), "");
  TSlider* slider = Get<TSlider>("kitchenprep_recipeslider");
  EXPECT_TRUE(slider->GetHandle()->IsVisible());
  // The knob's place is kept for comparison, since a slider could report 0 while its handle was
  // still drawn lower down.
  const TRect knob = slider->GetHandle()->GetRect();
  Run("RecipesDown()");
  EXPECT_FLOAT_EQ(slider->GetValue(), 0);
  EXPECT_EQ(slider->GetHandle()->GetRect(), knob);
  EXPECT_EQ(mTab->GetInterior()->GetRect().top, 0);

  // The last press returns to the main courses. They have four rows, more than the view can hold,
  // whereas the appetizers have one and would leave nothing to scroll.
  for (const char* press :
       {"dish_buybutton_3", "dish_button_3", "kitchenprep_appetizers", "kitchenprep_entrees"})
    Press(press);
  ASSERT_TRUE(mPrep->GetTutorial()->AllStepsComplete());
  Run("RecipesDown()");
  EXPECT_GT(slider->GetValue(), 0);
  EXPECT_LT(mTab->GetInterior()->GetRect().top, 0);
}

TEST_F(KitchenTutorialTest, AGameEndedAfterTheTutorialsPurchaseGoesOnFromTheDishBought) {
  // The dish was bought, then the game ended before Cook! recorded the tutorial as seen: its buy button
  // is hidden now, and the step waiting for it would refuse every button for good.
  Progress(3, 10, {3}, false);
  ASSERT_EQ(Open(), "");
  RKPTutorial* tutorial = mPrep->GetTutorial();
  ASSERT_NE(tutorial, nullptr);
  // The tutorial starts at its second step, because the first one's purchase is found done. No
  // stars are taken for it again, so the 10 remain at the end.
  EXPECT_EQ(tutorial->GetCurrentStep(), tutorial->mSteps[1]);
  EXPECT_STREQ(Get<TText>("kitchenprep_tip_text")->GetText().c_str(), "Choose it");
  EXPECT_FALSE(mPrep->IsValidButton("dish_buybutton_3"));
  Press("dish_button_3");
  EXPECT_TRUE(RRecipeTab::GetDishFromId(3)->mSelected);
  EXPECT_EQ(tutorial->GetCurrentStep(), tutorial->mSteps[2]);
  EXPECT_EQ(Value("kx_numstars"), 10);
}

TEST_F(KitchenTutorialTest, LeavingTheScreenStopsTheTutorialsFades) {
  Progress(3, 20, {}, false);
  // The screen on a modal window of its own, whose clock the fades run on.
  ProbeModal* screen = Push("prep", TRect(0, 0, 800, 600));
  ASSERT_EQ(BuildIn(screen, kScreen), "");
  mPrep = Get<RKitchenPrep>("kitchenprep");
  ASSERT_NE(mPrep, nullptr);
  for (const char* name : {"dish_buybutton_3", "dish_button_3", "kitchenprep_appetizers"}) Press(name);
  // Holding a share of the tutorial keeps it alive after its screen is gone, so that its fades and
  // its pointer to the screen can still be examined.
  const std::shared_ptr<RKPTutorial> tutorial = mPrep->mTutorial;
  EXPECT_FALSE(tutorial->mFades.empty()) << "the last step fades out";
  // Left at once: the screen and its clock go, and the fades with them.
  Manager()->PopModal("prep");
  Send(TEvent::kEventIdle);
  EXPECT_TRUE(tutorial->mFades.empty());
  EXPECT_EQ(tutorial->mKitchenPrep, nullptr);
  // Runs 40 passes of 16 ms, 640 ms in all, with the screen destroyed. A fade still on a clock
  // would now reach for windows that no longer exist.
  for (int pass = 0; pass < 40; ++pass) {
    mTime.Advance(16);
    Pass();
  }
}

TEST_F(KitchenTutorialTest, ContinuingMarksItSeenAndTheEighthLevelRunsTheSecondFile) {
  Progress(3, 20, {}, false);
  ASSERT_EQ(Open(), "");
  for (const char* name : {"dish_buybutton_3", "dish_button_3", "kitchenprep_appetizers"}) Press(name);
  // Pressing Cook! is what records the tutorial as seen. The first flag alone is set, and from
  // then on the second file is the current one.
  Run("HandleButtonPress('kitchenprep_continue_button')");
  EXPECT_TRUE(State()->GetBoolBlock("kx_seenkptutorial")->GetValue());
  EXPECT_FALSE(State()->GetBoolBlock("kx_seenkptutorial2")->GetValue());
  EXPECT_FALSE(RKitchenPrep::IsTutorialReady());
  EXPECT_STREQ(RKPTutorial::GetCurrentTutorialXml().c_str(), "xml/kitchenprep_tutorial2.xml");
  // No refund once the tutorial is over and the level played.
  RTolvash::DeleteLevel();

  // The second tutorial waits for its level: its file was current already, but it is not ready
  // until seven levels are beaten and the eighth comes up.
  State()->GetIntBlock("kx_levelsbeat")->SetValue(7);
  EXPECT_TRUE(RKitchenPrep::IsTutorialReady());
  // Parsing and checking buttons work without a screen, hence the null pointer.
  RKPTutorial second(nullptr);
  second.Parse(RKPTutorial::GetCurrentTutorialXml());
  ASSERT_EQ(second.mSteps.size(), 1u);
  EXPECT_TRUE(second.IsValidButton("kitchenprep_desserts"));
  EXPECT_FALSE(second.IsValidButton("kitchenprep_entrees"));
  // Marks whichever tutorial is current, which is the second one here because the first flag is
  // set. With both seen, none is ready any more.
  RKPTutorial::SaveCurrentAsSeen();
  EXPECT_TRUE(State()->GetBoolBlock("kx_seenkptutorial2")->GetValue());
  EXPECT_FALSE(RKitchenPrep::IsTutorialReady());
}

// Covers the empty cases: without steps there is nothing to wait for, so any button is accepted,
// and a step without buttons counts as complete from the start.
TEST(KPTutorial, AStepWithoutButtonsIsCompleteAndNoStepsAcceptEverything) {
  RKPTutorial tutorial(nullptr);
  EXPECT_TRUE(tutorial.IsValidButton("anything"));
  auto step = std::make_shared<RKPStep>();
  EXPECT_TRUE(step->IsStepComplete());
  step->mButtons.push_back({"a", false});
  step->mButtons.push_back({"b", false});
  tutorial.mSteps.push_back(step);
  // ButtonClicked tells whether the whole step is now complete, not whether the button belonged to
  // it: false after a because b is still open, true after b.
  EXPECT_FALSE(step->ButtonClicked("a"));
  EXPECT_FALSE(tutorial.IsValidButton("a")) << "pressed already";
  EXPECT_TRUE(tutorial.IsValidButton("b"));
  EXPECT_TRUE(step->ButtonClicked("b"));
  EXPECT_TRUE(tutorial.AllStepsComplete());
  // Once the last step is complete the tutorial stops filtering, so even a button it refused as
  // already pressed is accepted again.
  EXPECT_TRUE(tutorial.IsValidButton("a"));
}

}  // namespace
