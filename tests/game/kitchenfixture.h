/*
 * Sets up a sandboxed kitchen with its strings, dish list, two levels and row script, and lets a
 * test drive the kitchen-preparation screen over it. A test first sets the player's progress, then
 * calls Open, which builds the screen and fills the pointers that the row listing reads. Presses
 * are sent straight to a button's parent, and results are read back from the saved state, the star
 * total or the book's rows. TearDown clears the game's static state, which would otherwise carry
 * over from one test to the next.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frontendfixture.h"
#include "game/achievement/achievementmanager.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/recipetab.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "toolkit/state/state.h"
#include "widget/text.h"
#include "window/message.h"

// A player on the kitchen-preparation screen of a small Italian kitchen: dish list, level files, a row
// script and a tutorial file in the sandbox. The screen is built by Open once the player's progress is
// set.
class KitchenFixture : public FrontEndFixture {
 protected:
  // The Italian kitchen: dish 1 is free, dish 7 is listed from level 5, dish 120 lies outside the
  // saved row of dishes.
  static constexpr const char* kDishes =
      "<recipes>"
      "<dish><id>1</id><image>dishes/one</image><minlevel>1</minlevel><starcost>0</starcost>"
      "<course>entree</course><xmlfile>recipes/r01.xml</xmlfile><starrating>2</starrating></dish>"
      "<dish><id>3</id><image>dishes/three</image><minlevel>4</minlevel><starcost>12</starcost>"
      "<course>entree</course><xmlfile>recipes/r03.xml</xmlfile><starrating>3</starrating></dish>"
      "<dish><id>4</id><minlevel>1</minlevel><starcost>10</starcost>"
      "<course>appetizer</course><xmlfile>recipes/r04.xml</xmlfile></dish>"
      "<dish><id>7</id><minlevel>5</minlevel><starcost>14</starcost>"
      "<course>entree</course><xmlfile>recipes/r07.xml</xmlfile></dish>"
      "<dish><id>9</id><minlevel>2</minlevel><starcost>5</starcost>"
      "<course>entree</course><xmlfile>recipes/r09.xml</xmlfile></dish>"
      "<dish><id>5</id><minlevel>1</minlevel><starcost>5</starcost>"
      "<course>dessert</course><xmlfile>recipes/r05.xml</xmlfile></dish>"
      "<dish><id>120</id><minlevel>1</minlevel><starcost>1</starcost>"
      "<course>entree</course><xmlfile>recipes/r120.xml</xmlfile></dish>"
      "</recipes>";

  // The screen: the course buttons and the recipe book (with its slider) on a page inside the kitchen
  // preparation, the buttons first, since the book switches one on; the slots, texts and buttons the
  // screen finds by name.
  static constexpr const char* kScreen =
      "RKitchenPrep { name = 'kitchenprep', w = 800, h = 600,"
      "  Text { name = 'kitchenprep_tip_text', w = 300, h = 60 },"
      "  Text { name = 'kitchenprep_startotal', y = 60, w = 100, h = 30 },"
      "  RWindow { name = 'page', x = 300, w = 500, h = 600,"
      "    Button { name = 'kitchenprep_appetizers', type = kRadio, w = 90, h = 40 },"
      "    Window { name = 'kitchenprep_appetizers_disabled', w = 90, h = 40 },"
      "    Button { name = 'kitchenprep_entrees', type = kRadio, x = 100, w = 90, h = 40 },"
      "    Button { name = 'kitchenprep_desserts', type = kRadio, x = 200, w = 90, h = 40 },"
      "    Window { name = 'kitchenprep_desserts_disabled', x = 200, w = 90, h = 40 },"
      "    RRecipeTab { name = 'kitchenprep_recipetab', y = 50, w = 480, h = 210,"
      "      TSlider { name = 'kitchenprep_recipeslider', x = 460, w = 20, h = 210 } } },"

      "  RSpriteLayer { name = 'kitchenprep_appetizers_0', y = 100, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_appetizers_1', x = 60, y = 100, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_appetizers_2', x = 120, y = 100, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_entrees_0', y = 160, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_entrees_1', x = 60, y = 160, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_entrees_2', x = 120, y = 160, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_desserts_0', y = 220, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_desserts_1', x = 60, y = 220, w = 60, h = 60 },"
      "  RSpriteLayer { name = 'kitchenprep_desserts_2', x = 120, y = 220, w = 60, h = 60 },"
      "  RDisableButton { name = 'kitchenprep_continue_button', y = 500, w = 100, h = 40 },"
      "  Button { name = 'kitchenprep_quit_button', x = 120, y = 500, w = 100, h = 40 } }";

  // Writes the data and creates the player but builds no screen, so a test can still change
  // progress or files before Open.
  void SetUp() override {
    FrontEndFixture::SetUp();
    std::vector<std::pair<std::string, std::string>> labels = {
        {"kp_tip_04", "Pick your menu"},
        {"kitchenchoice_blurb", "Any dish"},
        {"kp_tut_1", "Buy it"},
        {"kp_tut_2", "Choose it"},
        {"kp_tut_3", "Appetizers"},
        {"kitchenprep_stars", "stars to spend"},
        {"localizer_number_tens_format", "%%d"},
        {"localizer_number_thousands_format", "%%d,%%03d"},
        {"localizer_number_millions_format", "%%d,%%03d,%%03d"},
        {"localizer_number_billions_format", "%%d,%%03d,%%03d,%%03d"}};
    // These ids match the dish list, padded to two digits: dish 1 has its name under
    // recipe_name_01, while dish 120 keeps its three digits. A dish added to the list needs its id
    // here too, or it has no name or description in the strings.
    for (const char* id : {"01", "03", "04", "05", "07", "09", "120"}) {
      labels.emplace_back(std::string("recipe_name_") + id, std::string("Dish ") + id);
      labels.emplace_back(std::string("recipe_description_") + id, "Tasty");
    }
    WriteStrings("en", labels);
    // Only dishes 1 and 3 carry an image and a star rating; the others leave those elements out,
    // so the list also covers dishes without them.
    mFiles.Write("assets/xml/italian.xml", kDishes);
    // Level 4: one appetizer and two entrees, no dessert; level 5: one entree.
    mFiles.Write("assets/levels/level04.xml",
                 "<level><kp_blurb>kp_tip_04</kp_blurb><appetizers><num>1</num></appetizers>"
                 "<entrees><num>2</num></entrees></level>");
    // Levels 4 and 5 are the only ones written here; a test that takes the player to another level
    // has to write its file first. Both stay within the three slots the screen has for each
    // course.
    mFiles.Write("assets/levels/level05.xml", "<level><entrees><num>1</num></entrees></level>");
    // The row fits the book on the screen: 460 wide beside the 20 wide slider makes the book's
    // 480, and three rows of 66 take 198 of its 210 in height.
    mFiles.Write(
        "assets/scripts/dish.lua",
        "MakeDialog { Window { name = 'dish_row', w = 460, h = 66,"
        "  RDishButton { name = 'dish_button', w = 460, h = 66,"
        "    Bitmap { name = 'dish_background_up' }, Bitmap { name = 'dish_background_over' },"
        "    Bitmap { name = 'dish_background_down' }, Bitmap { name = 'dish_icon', w = 56, h = 56 },"
        "    Text { name = 'dish_title', w = 200, h = 20 }, Text { name = 'dish_description', w = 200, h = "
        "20 } },"
        "  Window { name = 'dish_ribbon_0' }, Window { name = 'dish_ribbon_1' },"
        "  Window { name = 'dish_ribbon_2' }, Window { name = 'dish_ribbon_3' },"
        "  Window { name = 'dish_ribbon_4' },"
        "  Button { name = 'dish_buybutton', x = 360, w = 90, h = 40,"
        "    Text { name = 'dish_buydish_cost_up', w = 90, h = 20 } } } }");
    // Comes after the last write, so that the files written above are the ones found.
    mFiles.Rescan();
    TSettings::CreateSettings()->CreateNewUser("Ana");
  }
  // Undoes what tests leave in static members and singletons before the base fixture takes down
  // what lies beneath them.
  void TearDown() override {
    RTolvash::DeleteLevel();
    RRecipeTab::DeleteDishLists();
    RAchievementManager::DeleteAchievementManager();
    // Back to the Italian kitchen, the one whose dish list SetUp writes; a test that switched
    // kitchens would otherwise start the next one in the wrong place.
    RKitchenChoice::ALACARTE_CURRENTLOCATION = RKitchenChoice::kItalian;
    RLoading::LOADING_SENTPREP = false;
    FrontEndFixture::TearDown();
  }

  // Valid only once SetUp has created the settings; the state belongs to them.
  RState* State() { return TSettings::GetInstance()->GetState(); }
  // The player's progress: levels beaten, stars, dishes bought (and counted), tutorials seen.
  void Progress(int beaten, int stars, std::initializer_list<int> bought = {}, bool seenTutorial = true) {
    State()->GetIntBlock("kx_levelsbeat")->SetValue(beaten);
    State()->GetIntBlock("kx_numstars")->SetValue(stars);
    // Marks are only added: a second call with fewer dishes leaves the earlier ones marked, though
    // the count below is set afresh.
    for (int id : bought) State()->GetBinaryBlock("kx_dishes")->Set(1, id, 1);
    // The count is the length of the list, not of the marks: {1, 3} gives 2, and so would {1, 1}
    // with one dish marked. Pass each id once.
    State()->GetIntBlock("kx_a_numrecipe")->SetValue(int(bought.size()));
    // Both tutorial flags move together; pass false to meet the screen as a player who has seen
    // neither.
    State()->GetBoolBlock("kx_seenkptutorial")->SetValue(seenTutorial);
    State()->GetBoolBlock("kx_seenkptutorial2")->SetValue(seenTutorial);
  }
  int Value(const char* key) { return State()->GetIntBlock(key)->GetValue(); }
  // Reads the text on the screen, not the saved number, so it needs Open first and shows whether
  // the screen was refreshed.
  std::string StarTotal() { return Get<TText>("kitchenprep_startotal")->GetText().c_str(); }
  // Builds the screen; the log it wrote.
  std::string Open() {
    // The screen is built from the progress as it stands now, so Progress has to come before this
    // call.
    const std::string log = Build(kScreen);
    mPrep = Get<RKitchenPrep>("kitchenprep");
    mTab = Get<RRecipeTab>("kitchenprep_recipetab");
    return log;
  }
  // A press of the named button as its parent hears it.
  void Press(const char* name) {
    // The assertion guards the parent lookup below, but it leaves only this method: the calling
    // test runs on after a wrong name.
    TWindow* button = Find(name);
    ASSERT_NE(button, nullptr) << name;
    // The message goes directly to the parent, past the button's own mouse handling, so a press
    // sent this way says nothing about whether a player could click the button.
    button->GetParent()->SendWindowMessage(new TMessage(TMessage::kButtonPress, str(name), nullptr));
  }
  // The rows of the recipe book, top to bottom, by name.
  std::vector<std::string> Rows() const {
    // Names are copied out, so the list stays usable after the book rebuilds its rows. It reads
    // through mTab, which is null until Open.
    std::vector<std::string> names;
    for (RWindow* row : mTab->mRows) names.push_back(row->GetName().c_str());
    return names;
  }

  // Both pointers are looked up by Open and never deleted here; they are good only while that
  // screen exists.
  RKitchenPrep* mPrep = nullptr;
  RRecipeTab* mTab = nullptr;
};
