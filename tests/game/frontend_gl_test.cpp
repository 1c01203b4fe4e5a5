/*
 * Drives the front end from the first start to the quit dialog as one list of steps: in German
 * through a new player, the first story scene, the first level and its pause screen, then in
 * English through options, achievements and credits. The steps mix clicks and keys, waits for a
 * named window, checks and named shots. Their order is fixed, since each step starts from the
 * screen, the language and the player that the steps before it left. The settings, the sound
 * manager and the transition manager have to be there at the first check and gone once Play
 * returns.
 */
#include "game/achievement/achievementmanager.h"
#include "gamewalkfixture.h"
#include "toolkit/widget/disablebutton.h"

namespace {

using namespace gamewalk;

class GLFrontEndTest : public GameWalkTest {};

TEST_F(GLFrontEndTest, FirstStartThroughLanguagePlayerOptionsAndCreditsToQuit) {
  // Both kinds of quotes and a tag are in the name, so a script string that takes it unescaped
  // would end early, and a text would read the tag as markup. The name must come back from the
  // settings unchanged.
  const std::string name = "Ana 'la \"Chef\"' <b>";
  // Filled by a late step, because the settings no longer exist when Play returns. It stays -1 if
  // that step is never reached.
  int musicLevel = -1;
  std::vector<Step> steps = {
      // The first start opens the language screen over the menu, English marked.
      Screen("language_ok"),
      Check([] {
        EXPECT_STREQ(TPlatform::GetInstance()->GetPlatformData()->GetWindowTitle().c_str(), "Tolvash");
        EXPECT_TRUE(OnTopAs<TButton>("language_en")->IsOn());
        EXPECT_NE(VSoundManager::GetInstance()->GetMusic(), nullptr);
        EXPECT_NE(gTransitionManager, nullptr);
      }),
      Shot("language_en"),
      Click("language_de"),
      Click("language_ok"),
      Screen("mainmenu_play"),
      Check([] {
        EXPECT_EQ(TSettings::GetInstance()->GetLanguage()->GetCode(), "de");
        EXPECT_TRUE(TSettings::GetInstance()->GetLanguage()->HasChosenLanguage());
        EXPECT_FALSE(OnTop("mainmenu_welcome_text")->IsVisible()) << "no player yet";
      }),
      Shot("mainmenu_de"),
      // Play asks who is cooking; a new player with quotes and markup in the name.
      Click("mainmenu_play"),
      Screen("chooseplayer_new_button"),
      Shot("chooseplayer_empty_de"),
      Click("chooseplayer_new_button"),
      Screen("entername_field"),
      Type(name.c_str()),
      Shot("entername_de"),
      Click("entername_ok"),
      Screen("chooseplayer_button_0"),
      Until([&] { return OnTop("chooseplayer_button_0")->IsVisible(); }),
      Check([&] {
        EXPECT_EQ(TSettings::GetInstance()->GetNumUsers(), 1);
        EXPECT_EQ(TSettings::GetInstance()->GetCurrentUserName().c_str(), name);
        EXPECT_TRUE(OnTopAs<TButton>("chooseplayer_button_0")->IsOn());
        EXPECT_FALSE(OnTop("chooseplayer_button_1")->IsVisible());
      }),
      Shot("chooseplayer_de"),
      // The story begins: the loading screen, the first story scene, then the first level. Escape pauses
      // it, and the pause screen leads back to the menu.
      Click("chooseplayer_ok_button"),
      Screen("loading_window"),
      Screen("continue"),
      Shot("story_de"),
      Click("continue"),
      Screen("tolvash_scorer"),
      Check([] {
        // The way back to the menu is checked against this flag: the steps after the pause screen
        // wait until it is false again.
        EXPECT_TRUE(TSettings::GetInstance()->IsInsideGame());
        EXPECT_EQ(TextOf("tolvash_goal"), "12");
      }),
      Shot("level_de"),
      Key(SDLK_ESCAPE),
      Screen("pause_mainmenu"),
      Shot("pause_de"),
      Click("pause_mainmenu"),
      Screen("mainmenu_play"),
      Until([] { return !TSettings::GetInstance()->IsInsideGame(); }),
      Until([] { return OnTop("mainmenu_welcome_text")->IsVisible(); }),
      Check([&] { EXPECT_NE(TextOf("mainmenu_welcome_text").find("Ana"), std::string::npos); }),
      Shot("mainmenu_player_de"),
      // Options: the music slider moved and stored.
      Click("mainmenu_options"),
      Screen("options_musiclevel_slider"),
      Check([&] {
        // The slider works in fractions of 1 and the stored level in thousandths, so the 0.333 set
        // here has to be found as 333 at the end.
        TSlider* music = OnTopAs<TSlider>("options_musiclevel_slider");
        EXPECT_FLOAT_EQ(music->GetValue(), 0.75f);
        music->SetValue(0.333f, false);
      }),
      Until([] { return TSoundManager::GetInstance()->GetVolume(VSoundManager::kSoundTypeMusic) < 0.34f; }),
      Shot("options_de"),
      Click("credits"),
      Screen("credits_scroller"),
      Shot("credits_de"),
      Click("back"),
      Screen("options_musiclevel_slider"),
      // Back in English from the options screen.
      Click("language"),
      Screen("language_ok"),
      Check([] { EXPECT_TRUE(OnTopAs<TButton>("language_de")->IsOn()); }),
      Click("language_en"),
      Click("language_ok"),
      Screen("options_musiclevel_slider"),
      Until([] { return TextOf("options_title") == "Options"; }),
      Shot("options_en"),
      Click("back"),
      Screen("mainmenu_play"),
      Check([&] {
        TSettings* settings = TSettings::GetInstance();
        // Read after the options screen has closed, so this is the level that was stored and not
        // the slider's. The fallback -1 tells a missing entry from a real level.
        musicLevel = settings->GetPrefs()->GetInt(TSettings::kMusicLevelKey, -1, settings->GetCurrentUser());
      }),
      Shot("mainmenu_en"),
      // Two achievements earned: their pop-ups slide in over the menu, and the achievements screen
      // shows their medals unveiled, with the tooltip of the medal under the pointer.
      Check([] {
        RAchievementManager::GetInstance()->AwardAchievement(RAchievementManager::eRecipe1, true);
        RAchievementManager::GetInstance()->AwardAchievement(RAchievementManager::ePerfect1, true);
      }),
      Until([] {
        // The second pop-up or its card may not be there yet. The step then gives false and is
        // tried again, and it holds only once the card has its left edge at 12, so the shot is not
        // taken in mid-slide.
        TWindow* second = RAchievementManager::GetInstance()->GetPopup(1);
        TWindow* card = second ? second->GetChildWindow("achievement_bounce", -1) : nullptr;
        return card && card->GetRect().left == 12;
      }),
      Shot("achievement_popups_en"),
      Click("mainmenu_achievements"),
      Screen("achievements_51"),
      Check([] {
        // Only awarded achievements have an enabled button: the recipe one was awarded above, the
        // one for 51 was not.
        EXPECT_TRUE(OnTopAs<RDisableButton>("achievements_51")->IsDisabled());
        EXPECT_FALSE(OnTopAs<RDisableButton>("achievements_1recipe")->IsDisabled());
      }),
      Hover("achievements_1perfect"),
      Until([] { return OnTop("achievements_1perfect_tooltip")->IsVisible(); }),
      Shot("achievements_en"),
      Click("back"),
      Screen("mainmenu_play"),
      Click("mainmenu_credits"),
      Screen("credits_scroller"),
      Shot("credits_en"),
      Click("back"),
      Screen("mainmenu_play"),
      Click("mainmenu_quit"),
      Screen("quit_yes"),
      Shot("quit_en"),
      Click("quit_yes"),
  };
  // An expectation and not an assertion, so the checks below still run when a step fails.
  EXPECT_TRUE(Play(std::move(steps)));
  EXPECT_EQ(musicLevel, 333);
  EXPECT_EQ(TSettings::GetInstance(), nullptr);
  EXPECT_EQ(VSoundManager::GetInstance(), nullptr);
  EXPECT_EQ(gTransitionManager, nullptr);
}

}  // namespace
