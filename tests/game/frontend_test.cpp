/*
 * Tests the front end's screens and the Lua functions they offer, without playing through the
 * game. A test writes the strings and scripts it needs, builds a small screen from Lua text, and
 * then reads widgets, Lua globals and settings. FrontEndTest prepares the languages and settings,
 * and the other fixtures derive from it. Stored levels and the current language have to be set
 * before the screen is built, because the screen opens with them. Work that a screen puts off is
 * run by hand: queued Lua code by RunQueued, window messages by DispatchMessages or
 * DeliverLeftMessages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontendfixture.h"
#include "game/shell/chooseplayer.h"
#include "game/shell/efigsbox.h"
#include "game/shell/language.h"
#include "game/shell/mainmenu.h"
#include "game/shell/options.h"
#include "prefs/prefs.h"
#include "sound/soundmanager.h"
#include "support/stagedasset.h"
#include "toolkit/state/state.h"
#include "widget/button.h"
#include "widget/slider.h"
#include "widget/text.h"
#include "window/message.h"

namespace {

class FrontEndTest : public FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    // Both languages have the same keys, and the texts the tests compare after a switch differ
    // between them, so a label that was not renewed shows. The files are written before the
    // settings load their state, so the texts are there whichever language is current.
    WriteStrings("en", {{"app_title", "Tolvash"},
                        {"mainmenu_welcome", "Welcome, %1%!"},
                        {"options_title", "Options"},
                        {"app_back", "Back"},
                        {"options_credits", "Credits"}});
    WriteStrings("de", {{"app_title", "Tolvash"},
                        {"mainmenu_welcome", "Willkommen, %1%!"},
                        {"options_title", "Optionen"},
                        {"app_back", "Zurück"},
                        {"options_credits", "Mitwirkende"}});
    TSettings::CreateSettings()->LoadStateForCurrentUser();
  }
  TSettings* Settings() { return TSettings::GetInstance(); }
  // Runs the queued Lua code as the script's next wait would.
  void RunQueued() { Run("while table.getn(gCommandQueue) > 0 do table.remove(gCommandQueue, 1)() end"); }
};

TEST_F(FrontEndTest, TheMainMenuGreetsTheCurrentPlayerOnlyAndAsTyped) {
  ASSERT_EQ(Build("TMainMenu { name = 'menu', w = 800, h = 600,"
                  "  Text { name = 'mainmenu_welcome_text', w = 400, h = 30, label = '#x' },"
                  "  Window { name = 'mainmenu_debug_button', w = 10, h = 10 } }"),
            "");
  TWindow* welcome = Find("mainmenu_welcome_text");
  EXPECT_FALSE(welcome->IsVisible()) << "no players yet";
  EXPECT_FALSE(Find("mainmenu_debug_button")->IsVisible());

  // The player is created after the menu was built, so the greeting stays hidden until
  // SetWelcomeText runs again.
  Settings()->CreateNewUser("<b>Ana</b>");
  Run("SetWelcomeText()");
  EXPECT_TRUE(welcome->IsVisible());
  // The name replaces %1%, and each < in it gets a backslash so that the text shows the tag and
  // does not apply it. The C++ literal doubles that backslash.
  EXPECT_STREQ(Get<TText>("mainmenu_welcome_text")->GetText().c_str(), "Welcome, \\<b>Ana\\</b>!");
}

TEST_F(FrontEndTest, TheMainMenuSendsAPlayerWhoNeverChoseALanguageToTheLanguageScreenOnce) {
  ASSERT_EQ(Build("TMainMenu { name = 'menu', w = 800, h = 600 }"), "");
  // The menu only queues the opening of the language screen, so a DoModal defined after the build
  // is still the one called. It appends each file name, so a screen opened twice would show as a
  // doubled name.
  Run("opened = '' function DoModal(file) opened = opened .. file end");
  RunQueued();
  EXPECT_EQ(Global("opened"), "scripts/language.lua");

  // With the choice marked and the record emptied, a second menu has to leave the queue without a
  // call to DoModal.
  Settings()->GetLanguage()->MarkChosenLanguage();
  Run("opened = ''");
  ASSERT_EQ(Build("TMainMenu { name = 'menu2', w = 800, h = 600 }"), "");
  RunQueued();
  EXPECT_EQ(Global("opened"), "");
}

TEST_F(FrontEndTest, RefreshMainRunsTheMenuScriptInsideTheMenu) {
  // The script names no parent for its window. The parent check below therefore shows that
  // RefreshMain itself makes the menu the place where MakeDialog builds.
  WriteScript("scripts/mainmenu.lua", "MakeDialog { Window { name = 'rebuilt', w = 5, h = 5 } }");
  ASSERT_EQ(Build("TMainMenu { name = 'menu', w = 800, h = 600 }"), "");
  Run("RefreshMain()");
  TWindow* rebuilt = Find("rebuilt");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->GetParent(), Find("menu"));
}

// Play as the main loop makes it, with the screens it opens answered by the test in turn.
TEST_F(FrontEndTest, PlayOffersALaCarteOnceTheStoryOpenedAKitchenAndLeavesTheMenuInStoryMode) {
  WriteScript("scripts/looks.lua", "");
  WriteScript("scripts/mainloop.lua", StagedAsset("data", "scripts/mainloop.lua"));
  ASSERT_EQ(Build("TMainMenu { name = 'menu', w = 800, h = 600 }"), "");
  Settings()->CreateNewUser("Ana");
  // The script is read before DoModal is replaced, so the recording version is the one PlayGame
  // calls. Once the answers run out, table.remove returns nil, which stands for a screen closed
  // without an answer.
  ASSERT_EQ(Run("ReadFile('scripts/mainloop.lua')"), "");
  // Each screen opened, with the game mode the loading screen finds.
  ASSERT_EQ(Run("function DoModal(file)"
                "  if file == 'scripts/loading.lua' then file = file .. ':' .. GetCurrentGameMode() end"
                "  opened = opened .. ' ' .. file"
                "  return table.remove(answers, 1)"
                "end"),
            "");
  // The answers are the inside of a Lua table, one for each screen in turn. With 14 levels beaten
  // Play goes straight to loading, with 15 it asks for the play mode first. The number after the
  // loading script is the game mode: 0 for the story, 1 for a la carte. Going back, or giving no
  // answer, on either question screen ends without loading.
  const struct {
    int beaten;
    const char* answers;
    const char* opened;
  } cases[] = {
      {14, "", " scripts/loading.lua:0"},
      {15, "'playmode_story'", " scripts/playmode.lua scripts/loading.lua:0"},
      {15, "'playmode_alacarte', 'kitchenchoice_italian_button'",
       " scripts/playmode.lua scripts/kitchenchoice.lua scripts/loading.lua:1"},
      {45, "'playmode_alacarte', 'kitchenchoice_back'", " scripts/playmode.lua scripts/kitchenchoice.lua"},
      {45, "'playmode_alacarte'", " scripts/playmode.lua scripts/kitchenchoice.lua"},
      {45, "'playmode_back'", " scripts/playmode.lua"},
      {45, "", " scripts/playmode.lua"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.beaten) + " beaten, answers " + c.answers);
    Settings()->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(c.beaten);
    // Each case starts in the other mode, so the story mode found at loading and after PlayGame is
    // PlayGame's own doing and not left over from the case before.
    Settings()->SetCurrentGameMode(TSettings::kModeAlaCarte);
    ASSERT_EQ(Run(std::string("opened = '' answers = { ") + c.answers + " } PlayGame()"), "");
    EXPECT_EQ(Global("opened"), c.opened);
    EXPECT_EQ(Settings()->GetCurrentGameMode(), TSettings::kModeStory);
  }
}

// Opens the options screen for a player with a stored effects level, no music level set by the
// test, and the sound muted.
class OptionsTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    Settings()->CreateNewUser("Ana");
    // Levels are stored in thousandths, so 500 puts the effects slider at 0.5. Level and mute are
    // set before the sound manager and the screen exist, so both can start from them.
    Settings()->GetPrefs()->SetInt(TSettings::kSoundLevelKey, 500, Settings()->GetCurrentUser(), true);
    Settings()->ToggleSoundMute();
    mSound = std::make_unique<TSoundManager>();
    // The labels start as a placeholder and the full screen box starts on, so the right texts and
    // the cleared box can only come from the screen itself.
    ASSERT_EQ(
        Build(
            "TOptions { name = 'options', w = 800, h = 600,"
            "  Text { name = 'options_title', w = 300, h = 30, label = '#x' },"
            "  Text { name = 'options_muteall_checkbox_label', w = 300, h = 30, label = '#x' },"
            "  Text { name = 'back_up', w = 300, h = 30, label = '#x' },"
            "  TSlider { name = 'options_sfxlevel_slider', x = 10, y = 100, w = 300, h = 20 },"
            "  TSlider { name = 'options_musiclevel_slider', x = 10, y = 200, w = 300, h = 20 },"
            "  Button { name = 'options_muteall_checkbox', type = kToggle, w = 20, h = 20 },"
            "  Button { name = 'options_fullscreen_checkbox', type = kToggle, on = true, w = 20, h = 20 } }"),
        "");
    Manager()->DispatchMessages();
  }
  TSoundManager& Sound() { return *mSound; }
  // Freed with the fixture object, which is after TearDown, so it is there for as long as the
  // test's screen is in use.
  std::unique_ptr<TSoundManager> mSound;
};

TEST_F(OptionsTest, TheScreenOpensWithTheStoredSettingsAndPlaysSliderMovesAtOnce) {
  Sound().SetVolume(1.0f);  // the player muted all sound: the types' volumes are still set
  EXPECT_FLOAT_EQ(Get<TSlider>("options_sfxlevel_slider")->GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(Get<TSlider>("options_musiclevel_slider")->GetValue(), 0.75f);
  EXPECT_FLOAT_EQ(Sound().GetVolume(TSettings::kSoundTypeEffects), 0.5f);
  EXPECT_TRUE(Get<TButton>("options_muteall_checkbox")->IsOn());
  EXPECT_FALSE(Get<TButton>("options_fullscreen_checkbox")->IsOn()) << "no display, no full screen";
  EXPECT_EQ(Get<TText>("options_muteall_checkbox_label")->GetLineSpacing(), TOptions::kCaptionLineSpacing);

  // The moves are delivered by DispatchMessages, so the volumes are read only after it.
  Get<TSlider>("options_musiclevel_slider")->SetValue(0.333f, false);
  Get<TSlider>("options_sfxlevel_slider")->SetValue(0.25f, false);
  Manager()->DispatchMessages();
  EXPECT_NEAR(Sound().GetVolume(TSettings::kSoundTypeMusic), 0.333f, 1e-6);
  EXPECT_NEAR(Sound().GetVolume(TSettings::kSoundTypeEffects), 0.25f, 1e-6);
  // The effects slider sets the default sound type too, so one move to 0.25 has to show in both.
  EXPECT_NEAR(Sound().GetVolume(TSettings::kSoundTypeDefault), 0.25f, 1e-6);

  // Heard at once, stored only on SaveVolumes.
  const int user = Settings()->GetCurrentUser();
  // The fallback is -1, so finding the default level means that it is an entry of its own and that
  // the slider move has not touched it.
  EXPECT_EQ(Settings()->GetPrefs()->GetInt(TSettings::kMusicLevelKey, -1, user), TSettings::kDefaultLevel);
  Run("SaveVolumes()");
  EXPECT_EQ(Settings()->GetPrefs()->GetInt(TSettings::kMusicLevelKey, -1, user), 333);
  EXPECT_EQ(Settings()->GetPrefs()->GetInt(TSettings::kSoundLevelKey, -1, user), 250);
}

TEST_F(OptionsTest, RefreshOptionsRelabelsTheScreenInTheNewLanguage) {
  // SetLanguage picks the code and InitializeLanguageFromSettings brings in its texts. The labels
  // already built are renewed by RefreshOptions.
  Settings()->GetLanguage()->SetLanguage("de");
  Settings()->GetLanguage()->InitializeLanguageFromSettings();
  Run("RefreshOptions()");
  EXPECT_STREQ(Get<TText>("options_title")->GetText().c_str(), "Optionen");
  EXPECT_STREQ(Get<TText>("back_up")->GetText().c_str(), "Zurück");
}

class ChoosePlayerTest : public FrontEndTest {
 protected:
  // What the screen script's UpdatePlayerChoices received, as Lua text.
  std::string Choices() {
    // The recorder is defined before the queue runs, so it receives the call that the build or
    // SetPlayerChoices left there. The result is the current index, the count and then the names:
    // two players with the second current give "1 2|Ana|Bo".
    Run("function UpdatePlayerChoices(current, count, names)"
        "  got = current .. ' ' .. count for _, n in ipairs(names) do got = got .. '|' .. n end end");
    RunQueued();
    return Global("got");
  }
};

TEST_F(ChoosePlayerTest, TheScriptReceivesTheStoredNamesExactlyAndAtMostTen) {
  ASSERT_EQ(Build("TChoosePlayer { name = 'players', w = 800, h = 600 }"), "");
  // Without players the current index is -1, the count 0, and no name follows.
  EXPECT_EQ(Choices(), "-1 0");

  // Most of these would break a carelessly written Lua string: quotes, a backslash, line ends. The
  // bell is character 7 and a digit 7 follows it, so a short escape \7 would run into it and be
  // read as \77, the letter M.
  const std::vector<std::string> names = {"O'Brien",    "back\\slash", "two\nlines", "cr\r",
                                          "\"quoted\"", "bell\a7",     "Zoë",        "6",
                                          "7",          "8",           "9",          "eleventh"};
  // The player created last is current, and the index counts from 0, hence 11 of 12. The count
  // covers all the players although only ten names are passed: the list ends with "8", and "9" and
  // "eleventh" are left out.
  std::string expected = "11 12";
  for (size_t i = 0; i < names.size(); ++i) {
    Settings()->CreateNewUser(names[i].c_str());
    if (i < 10) expected += "|" + names[i];
  }
  Run("SetPlayerChoices()");
  EXPECT_EQ(Choices(), expected);
}

TEST_F(ChoosePlayerTest, TheSelectedEntryNamesThePlayer) {
  Settings()->CreateNewUser("Ana");
  Settings()->CreateNewUser("Bo");
  ASSERT_EQ(Build("TChoosePlayer { name = 'players', w = 800, h = 600, BeginGroup(),"
                  "  Button { name = 'chooseplayer_button_0', type = kRadio, w = 20, h = 20 },"
                  "  Button { name = 'chooseplayer_button_1', type = kRadio, w = 20, h = 20 } }"),
            "");
  Run("index = GetSelectedUserIndex() name = GetSelectedUserName()");
  // With no button on, the selection falls back to the first player instead of giving -1.
  EXPECT_EQ(Global("index"), "0") << "none on";
  EXPECT_EQ(Global("name"), "Ana");
  Get<TButton>("chooseplayer_button_1")->SetOn(true);
  Run("index = GetSelectedUserIndex() name = GetSelectedUserName()");
  EXPECT_EQ(Global("index"), "1");
  EXPECT_EQ(Global("name"), "Bo");
}

class LanguageScreenTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    Settings()->CreateNewUser("Ana");
    // French is set before the build, so that the screen has a current language to mark. Setting
    // it does not count as the player's choice, which the first test relies on.
    Settings()->GetLanguage()->SetLanguage("fr");
    std::string buttons = "RLanguage { name = 'language', w = 800, h = 600, BeginGroup()";
    // One radio button for each code the screen knows, named by the code, since the screen finds
    // the language of a pressed button by that name.
    for (const char* code : RLanguage::kCodes)
      buttons += std::string(", Button { name = 'language_") + code + "', type = kRadio, w = 20, h = 20 }";
    ASSERT_EQ(Build(buttons + " }"), "");
  }
};

TEST_F(LanguageScreenTest, TheScreenShowsTheCurrentLanguageAndTakesAPressedOne) {
  for (const char* code : RLanguage::kCodes)
    EXPECT_EQ(Get<TButton>(("language_" + std::string(code)).c_str())->IsOn(), std::string(code) == "fr")
        << code;
  EXPECT_FALSE(Settings()->GetLanguage()->HasChosenLanguage());

  // The message carries only the name of the button, so this takes the same path as a press
  // without needing a mouse position.
  Find("language")->SendWindowMessage(new TMessage(TMessage::kButtonPress, "language_de", nullptr));
  EXPECT_EQ(Settings()->GetLanguage()->GetCode(), "de");
  EXPECT_TRUE(Settings()->GetLanguage()->HasChosenLanguage());
  // Stored for the player; the texts change only once the script calls InitializeLanguage.
  Settings()->LoadStateForCurrentUser();
  EXPECT_EQ(Settings()->GetLanguage()->GetCode(), "de");
}

// OK closes the screen by its close message and applies the language by its command: the language
// offered, taken with OK alone, by a click or by Enter, is chosen.
TEST_F(LanguageScreenTest, TakingTheOfferedLanguageWithOkAloneChoosesIt) {
  for (const bool click : {true, false}) {
    // The first round leaves the language marked as chosen, so the mark is cleared before each
    // round. Otherwise the second round would pass without Enter doing anything.
    Settings()->GetPrefs()->SetInt("chosenlanguage", 0, -1, false);
    Push("language_screen", TRect(0, 0, 800, 600));
    // MakeDialog builds into the window on top of the script's stack, so the new modal window is
    // pushed for the build and popped right after it.
    mScript->PushWindow(Manager()->GetTopModalWindow());
    ASSERT_EQ(Run("MakeDialog { RLanguage { name = 'chooser', w = 800, h = 600,"
                  "  Button { name = 'language_en', type = kRadio, w = 20, h = 20 },"
                  "  Button { name = 'language_ok', x = 100, y = 100, w = 40, h = 20, close = true, "
                  "           default = true, command = function() end } } }"),
              "");
    mScript->PopWindow();
    if (click) {
      // The point 110, 110 lies inside the OK button, which spans 100 to 140 across and 100 to 120
      // down. Enter needs no position, as the button is the default one.
      Send(TEvent::kEventMouseDown, 110, 110);
      Send(TEvent::kEventMouseUp, 110, 110);
    } else {
      Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
    }
    // Before the close, the pass delivers the closing of the screen of the last round.
    DeliverLeftMessages();
    EXPECT_STRNE(Manager()->GetTopModalWindow()->GetName().c_str(), "language_screen") << click;
    EXPECT_TRUE(Settings()->GetLanguage()->HasChosenLanguage()) << click;
  }
}

TEST_F(LanguageScreenTest, AnyMessageMarksALanguageAsChosen) {
  // A close message names no language, so it marks the offered one as chosen and leaves the code
  // at French.
  Find("language")->SendWindowMessage(new TMessage(TMessage::kCloseWindow, "language", nullptr));
  EXPECT_TRUE(Settings()->GetLanguage()->HasChosenLanguage());
  EXPECT_EQ(Settings()->GetLanguage()->GetCode(), "fr");
}

}  // namespace
