// À-la-carte play on the real game and its staged data, for a player whose story has reached the French
// kitchen: Play asks for the story or à la carte, the kitchen choice opens the kitchens reached, the
// kitchen preparation offers every dish of the chosen kitchen without buying, the level is that kitchen's
// with a goal of 1 and no power-ups, its end records nothing, and the next loading screen goes back to the
// kitchen preparation. The pause screen (one, even when the game loses the foreground under it: Resume goes
// back to the level) and the kitchen preparation's quit lead back to the menu, after which the story goes
// on in story mode.
// HM_SCREENSHOT_DIR=folder saves the screens in German and English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kitchen/dish.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/recipetab.h"
#include "game/level/characterengine.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "gamewalkfixture.h"
#include "render/texture.h"
#include "toolkit/state/binaryblock.h"
#include "toolkit/state/state.h"
#include "widget/image.h"
#include "xml/stringtable.h"

namespace {

using namespace gamewalk;

constexpr uint32_t kFrameMs = 48;
// The Italian and the Asian kitchens are open, the French one is not; no danger zone is due.
constexpr int kBeaten = 30;
constexpr int kDangerZonesPlayed = 10;
constexpr int kStars = 7;

class GLAlaCarteFlowTest : public GameWalkTest {
 protected:
  static RState* State() { return TSettings::GetInstance()->GetState(); }
  static int Saved(const char* key) { return State()->GetIntBlock(key)->GetValue(); }
  static int GameMode() { return TSettings::GetInstance()->GetCurrentGameMode(); }
  static size_t ModalDepth() { return Windows()->GetModalStack().size(); }
  static std::string Label(const char* label) {
    return TPlatform::GetInstance()->GetStringTable()->GetString(label).c_str();
  }
  // The kitchen preparation's window, the parent of its recipe book's page.
  static RKitchenPrep* KitchenPrep() {
    TWindow* book = OnTop("kitchenprep_book");
    return book ? TWindow::GetCast<RKitchenPrep>(book->GetParent()) : nullptr;
  }
  static bool Shown(const char* name) {
    TWindow* window = OnTop(name);
    return window && window->IsShownUpToModal();
  }

  // The first entrée of the book not bought, chosen by a click on its row.
  static std::vector<Step> ChooseAnUnboughtEntree(std::string* row) {
    return {
        Until([row] {
          RRecipeTab* book = OnTopAs<RRecipeTab>("kitchenprep_recipetab");
          for (RDish* dish : RRecipeTab::GetCurrentDishList()) {
            *row = "dish_button_" + std::to_string(dish->mId);
            if (dish->mCourse == 1 && book && !book->IsDishPurchased(dish->mId) && Shown(row->c_str()))
              return true;
          }
          return false;
        }),
        [row] { return Click(row->c_str())(); },
        Until([] { return RTolvash::gLevel && RTolvash::gLevel->GetNumChosen(RRecipe::eEntree) == 1; }),
    };
  }

  // The à-la-carte kitchen preparation: the blurb for a tip, no tutorial, no buy button.
  static void ExpectAlaCarteKitchenPrep(int kitchen, unsigned level) {
    EXPECT_EQ(GameMode(), TSettings::kModeAlaCarte);
    EXPECT_EQ(RKitchenChoice::ALACARTE_CURRENTLOCATION, kitchen);
    ASSERT_NE(RTolvash::gLevel, nullptr);
    EXPECT_EQ(RTolvash::gLevel->mNumber, level);
    EXPECT_EQ(RTolvash::gLevel->mGoal, 1);
    EXPECT_EQ(TextOf("kitchenprep_tip_text"), Label("kitchenchoice_blurb"));
    ASSERT_NE(KitchenPrep(), nullptr);
    EXPECT_EQ(KitchenPrep()->GetTutorial(), nullptr);
    for (RDish* dish : RRecipeTab::GetCurrentDishList()) {
      EXPECT_EQ(dish->mId / 25, kitchen) << dish->mId;
      EXPECT_FALSE(Shown(("dish_buybutton_" + std::to_string(dish->mId)).c_str())) << dish->mId;
    }
  }

  // The à-la-carte level in the kitchen chosen: goal 1, no power-ups.
  static void ExpectAlaCarteLevel(int kitchen, const char* background) {
    EXPECT_EQ(TextOf("tolvash_goal"), "1");
    for (const char* count : {"tolvash_powerup_01", "tolvash_powerup_02", "tolvash_powerup_03"})
      EXPECT_EQ(TextOf(count), "0") << count;
    ASSERT_NE(RTolvash::gTolvash, nullptr);
    ASSERT_NE(RTolvash::gTolvash->mChef, nullptr);
    EXPECT_EQ(RTolvash::gTolvash->mChef->mCharacter, kitchen);
    const TImage* picture = OnTopAs<TImage>("tolvash_background");
    ASSERT_TRUE(picture && picture->GetTexture());
    EXPECT_NE(std::string(picture->GetTexture()->GetName().c_str()).find(background), std::string::npos);
  }
};

TEST_F(GLAlaCarteFlowTest, ALaCartePlaysAKitchenReachedInRoundsAndLeavesTheStoryAsItWas) {
  TPlatform::SetConfig(TPlatform::kCheatMode, "1");
  std::string row;
  size_t prepDepth = 0;
  std::vector<Step> steps = NewPlayer("Bot", "language_de");
  steps.insert(
      steps.end(),
      {
          // A player of the French kitchen who never met the kitchen preparation's tutorial.
          Check([] {
            State()->GetIntBlock("kx_levelsbeat")->SetValue(kBeaten);
            State()->GetIntBlock("kx_dzplayed")->SetValue(kDangerZonesPlayed);
            State()->GetIntBlock("kx_numstars")->SetValue(kStars);
          }),
          // Play asks; à la carte offers the Italian and the Asian kitchen. Back from there leaves the menu.
          Click("mainmenu_play"),
          Screen("playmode_alacarte"),
          Shot("playmode_de"),
          Click("playmode_alacarte"),
          Screen("kitchenchoice_asian_button"),
          Check([] {
            EXPECT_TRUE(Shown("kitchenchoice_italian_button"));
            EXPECT_TRUE(Shown("kitchenchoice_asian_button"));
            EXPECT_FALSE(Shown("kitchenchoice_french_button"));
            EXPECT_TRUE(Shown("kitchenchoice_french_disabled"));
          }),
          Shot("kitchenchoice_de"),
          Click("kitchenchoice_back"),
          Screen("mainmenu_play"),
          Check([] { EXPECT_EQ(GameMode(), TSettings::kModeStory); }),
          // The Asian kitchen: its preparation, every dish choosable, then its level, left through the pause.
          Click("mainmenu_play"),
          Screen("playmode_alacarte"),
          Click("playmode_alacarte"),
          Screen("kitchenchoice_asian_button"),
          Click("kitchenchoice_asian_button"),
          Screen("kitchenprep_recipetab"),
          Check([] { ExpectAlaCarteKitchenPrep(RKitchenChoice::kAsian, 29); }),
      });
  for (Step& step : ChooseAnUnboughtEntree(&row)) steps.push_back(step);
  const std::vector<Step> rest = {
      Shot("alacarte_kitchenprep_de"),
      Click("kitchenprep_continue_button"),
      Screen("tolvash_scorer"),
      Check([] { ExpectAlaCarteLevel(RCharacterEngine::eAsian, "asian"); }),
      Shot("alacarte_level_de"),
      Key(SDLK_ESCAPE),
      Screen("pause_mainmenu"),
      // Losing the foreground over the pause screen opens no second one: Resume goes back to the level.
      Foreground(false),
      Foreground(true),
      Click("pause_resume"),
      UntilAtMost(400, [] { return !Paused(); }),
      Check([] { EXPECT_FALSE(Paused()); }),
      Key(SDLK_ESCAPE),
      Screen("pause_mainmenu"),
      Click("pause_mainmenu"),
      Screen("mainmenu_play"),
      Until([] { return GameMode() == TSettings::kModeStory; }),
      // In English: the Italian kitchen, a round from its preparation to the next one, left by its quit.
      Click("mainmenu_options"),
      Screen("language"),
      Click("language"),
      Screen("language_ok"),
      Click("language_en"),
      Click("language_ok"),
      Screen("options_musiclevel_slider"),
      Click("back"),
      Screen("mainmenu_play"),
      Click("mainmenu_play"),
      Screen("playmode_alacarte"),
      Shot("playmode_en"),
      Click("playmode_alacarte"),
      Screen("kitchenchoice_italian_button"),
      Click("kitchenchoice_italian_button"),
      Screen("kitchenprep_recipetab"),
      Check([&prepDepth] {
        ExpectAlaCarteKitchenPrep(RKitchenChoice::kItalian, 14);
        prepDepth = ModalDepth();
      }),
  };
  steps.insert(steps.end(), rest.begin(), rest.end());
  for (Step& step : ChooseAnUnboughtEntree(&row)) steps.push_back(step);
  const std::vector<Step> end = {
      Shot("alacarte_kitchenprep_en"),
      Click("kitchenprep_continue_button"),
      Screen("tolvash_scorer"),
      Check([] { ExpectAlaCarteLevel(RCharacterEngine::eItalian, "italian"); }),
      Check([] { RTolvash::gTolvash->DoSkip(); }),
      Screen("endlevel_continue"),
      Until([] { return Shown("endlevel_continue"); }),
      // Won, and nothing recorded: no levels beaten, stars or achievements.
      Check([] {
        EXPECT_EQ(TextOf("endlevel_title_text"), Label("endlevel_win"));
        EXPECT_EQ(Saved("kx_levelsbeat"), kBeaten);
        EXPECT_EQ(Saved("kx_numstars"), kStars);
        const VBinaryBlock* earned = State()->GetBinaryBlock("kx_achievements");
        for (int i = 0; i < earned->GetSize(); ++i) EXPECT_EQ(earned->Get(i), 0) << i;
      }),
      Shot("alacarte_endlevel_en"),
      Click("endlevel_continue"),
      Screen("kitchenprep_recipetab"),
      // The screens of the last round are gone.
      Check([&prepDepth] {
        ExpectAlaCarteKitchenPrep(RKitchenChoice::kItalian, 14);
        EXPECT_EQ(ModalDepth(), prepDepth);
      }),
      Click("kitchenprep_quit_button"),
      Screen("mainmenu_play"),
      Until([] { return GameMode() == TSettings::kModeStory && !RTolvash::gLevel; }),
      // The story goes on where it was: the kitchen preparation of level 31, buying as ever.
      Click("mainmenu_play"),
      Screen("playmode_story"),
      Click("playmode_story"),
      Until([] {
        if (OnTop("continue")) Click("continue")();
        return OnTop("kitchenprep_recipetab") != nullptr;
      }),
      Check([] {
        EXPECT_EQ(GameMode(), TSettings::kModeStory);
        ASSERT_NE(RTolvash::gLevel, nullptr);
        EXPECT_EQ(RTolvash::gLevel->mNumber, unsigned(kBeaten + 1));
        ASSERT_NE(KitchenPrep(), nullptr);
        EXPECT_NE(KitchenPrep()->GetTutorial(), nullptr);
      }),
      Shot("story_kitchenprep_en"),
      // The window closed: the game ends.
      [] {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        return true;
      },
  };
  steps.insert(steps.end(), end.begin(), end.end());
  EXPECT_TRUE(Play(std::move(steps), kFrameMs));
  EXPECT_EQ(RTolvash::gLevel, nullptr) << "the level made by the kitchen preparation goes with the game";
}

}  // namespace
