/*
 * Checks that the settings object and the stored preferences agree on players, progress, language,
 * sound and screen mode, and how quitting to the menu leaves the window stack. A test that needs
 * earlier data writes it with StorePlayers or TPrefs before calling Create, because Create loads
 * it; later changes are checked on the object and through Stored. Stored values are addressed by
 * player index, with -1 for those that belong to no player. The middle argument of an integer or
 * string read is the fallback for a missing entry, so an expected value equal to the fallback
 * means that nothing was stored.
 */
#include "game/shell/settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/shell/efigsbox.h"
#include "settingsfixture.h"
#include "sound/soundmanager.h"
#include "toolkit/state/state.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/screen.h"

namespace {

TEST_F(SettingsTest, FirstStartHasNoPlayerAndDefaultValues) {
  TSettings* settings = Create();
  EXPECT_EQ(TSettings::GetInstance(), settings);
  EXPECT_EQ(settings->GetNumUsers(), 0);
  EXPECT_EQ(settings->GetCurrentUser(), -1);
  // The fallback 7 tells a stored -1, meaning no current player, from an entry that was never
  // written.
  EXPECT_EQ(Stored()->GetInt("curuser", 7, -1), -1);
  EXPECT_EQ(settings->GetCurrentGameMode(), TSettings::kModeStory);
  EXPECT_FALSE(settings->IsInsideGame());
  EXPECT_FALSE(settings->IsGamePaused());

  // The state and its blocks exist without a player, with binary blocks already at full length, so
  // they can be read before anyone is created.
  RState* state = settings->GetState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->GetIntBlock("kx_levelsbeat")->GetValue(), 0);
  EXPECT_EQ(state->GetBinaryBlock("kx_achievements")->GetSize(), 21);
  EXPECT_EQ(state->GetBinaryBlock("kx_dishes")->GetSize(), 75);
  EXPECT_EQ(state->GetBinaryBlock("kx_powerups")->GetSize(), 3);
  EXPECT_FALSE(state->GetBoolBlock("kx_ischeater")->GetValue());
  EXPECT_EQ(settings->GetLanguage()->GetCode(), str("en"));
  EXPECT_EQ(WindowTitle(), str("Tolvash en"));

  // With no player to take levels from, all three kinds of sound get 0.75, the same level as the
  // 750 thousandths a new player is stored with.
  TSoundManager sound;
  settings->SetSoundForCurrentUser();
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeEffects), 0.75f);
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeDefault), 0.75f);
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeMusic), 0.75f);
}

TEST_F(SettingsTest, TheFirstPlayerTakesDefaultsAndTheEditionTag) {
  TSettings* settings = Create();
  settings->CreateNewUser("Ada");
  EXPECT_EQ(settings->GetCurrentUser(), 0);
  EXPECT_EQ(settings->GetCurrentUserName(), str("Ada"));

  const auto stored = Stored();
  EXPECT_EQ(stored->GetNumUsers(), 1);
  EXPECT_EQ(stored->GetInt("curuser", -1, -1), 0);
  EXPECT_EQ(stored->GetStr("name", "", 0), str("Ada"));
  EXPECT_EQ(stored->GetInt("soundlevel", -1, 0), 750);
  EXPECT_EQ(stored->GetInt("musiclevel", -1, 0), 750);
  EXPECT_EQ(stored->GetInt("soundoff", -1, 0), 0);
  EXPECT_EQ(stored->GetStr("efigs_language", "", 0), str("en"));
  EXPECT_EQ(stored->GetStr("kx_portalkey", "", 0), str(TSettings::PORTAL_KEY));
  EXPECT_EQ(stored->GetInt("kx_numstars", -1, 0), 0);
  // Called with no buffer and size 0, the read copies nothing and gives the stored length.
  EXPECT_EQ(stored->GetBinary("kx_a_unique", nullptr, 0, 0), 75);
}

TEST_F(SettingsTest, PlayersSurviveInANewSettingsObject) {
  TSettings* settings = Create();
  for (const char* name : {"Ada", "Bo", "Cy"}) settings->CreateNewUser(name);
  settings->SetCurrentUser(1);
  settings->ChangeCurrentUserName("Bob");
  // Setting a block changes the value in memory and Save writes it for the current player, here
  // Bob at index 1.
  settings->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(3);
  settings->GetState()->GetIntBlock("kx_levelsbeat")->Save();
  settings->SetCurrentUser(0);
  // Deleting the first player makes the last remaining one current.
  settings->DeleteUser(0);
  EXPECT_EQ(settings->GetCurrentUser(), 1);
  EXPECT_EQ(settings->GetCurrentUserName(), str("Cy"));

  // A second object can know only what reached the store, so the checks below cover what was saved
  // and not what the first object remembered.
  settings = Create();
  EXPECT_EQ(settings->GetNumUsers(), 2);
  EXPECT_EQ(settings->GetUserName(0), str("Bob"));
  EXPECT_EQ(settings->GetUserName(1), str("Cy"));
  EXPECT_EQ(settings->GetCurrentUser(), 1);
  // Ada's removal moved Bob from index 1 to 0, and his stored progress has to move with his name.
  EXPECT_EQ(Stored()->GetInt("kx_levelsbeat", -1, 0), 3);
  settings->SetCurrentUser(0);
  EXPECT_EQ(settings->GetState()->GetIntBlock("kx_levelsbeat")->GetValue(), 3);

  // Deleting a later player makes the one before it current; indexes that name nobody change nothing.
  settings->DeleteUser(1);
  settings->DeleteUser(5);
  settings->DeleteUser(-1);
  settings->SetCurrentUser(1);
  EXPECT_EQ(settings->GetNumUsers(), 1);
  EXPECT_EQ(settings->GetCurrentUser(), 0);
  EXPECT_EQ(settings->GetCurrentUserName(), str("Bob"));
}

TEST_F(SettingsTest, DeletingTheOnlyPlayerLeavesNoPlayerBehind) {
  TSettings* settings = Create();
  settings->CreateNewUser("Ada");
  settings->DeleteUser(0);
  EXPECT_EQ(settings->GetNumUsers(), 0);
  EXPECT_EQ(settings->GetCurrentUser(), -1);

  // Choosing a language and playing on write to no player.
  settings->GetLanguage()->SetLanguage("de");
  settings->GetLanguage()->MarkChosenLanguage();
  settings->GetState()->GetIntBlock("kx_numstars")->SetValue(9);
  settings->GetState()->SaveBlocks();
  const auto stored = Stored();
  EXPECT_EQ(stored->GetNumUsers(), 0);
  EXPECT_EQ(stored->GetInt("curuser", 7, -1), -1);
  // The mark that a language was chosen is kept for no player in particular, while the language
  // code itself is not stored until a player exists.
  EXPECT_EQ(stored->GetInt("chosenlanguage", 0, -1), 1);
  EXPECT_EQ(stored->GetStr("efigs_language", "none", -1), str("none"));

  // The next player takes the chosen language.
  settings->CreateNewUser("Bo");
  EXPECT_EQ(Stored()->GetStr("efigs_language", "", 0), str("de"));
  // The 9 set while nobody was current must not leak into the new player's progress.
  EXPECT_EQ(settings->GetState()->GetIntBlock("kx_numstars")->GetValue(), 0);
}

TEST_F(SettingsTest, ATamperedFileNeverMakesBlocksReachPastTheirData) {
  // The stored current index 9 names neither of the two players, so loading has to end with no
  // current player instead of using it.
  StorePlayers({"Ada", "Bo"}, 9);
  {
    TPrefs prefs(true);
    const char shortRow[21] = {1, 1, 1};
    prefs.SetBinary("kx_dishes", shortRow, sizeof shortRow, 0, false);
    // The tag has to match the running edition's; under another one the progress would start again
    // and the short row would be gone before it is read.
    prefs.SetStr("kx_portalkey", TSettings::PORTAL_KEY, 0, true);
  }
  TSettings* settings = Create();
  EXPECT_EQ(settings->GetCurrentUser(), -1);
  settings->GetState()->GetIntBlock("kx_levelsbeat")->Save();
  EXPECT_EQ(Stored()->GetNumUsers(), 2);
  // The fallback comes back, so the Save above, made with no current player, did not land on
  // player 0.
  EXPECT_EQ(Stored()->GetInt("kx_levelsbeat", -1, 0), -1);

  settings->SetCurrentUser(-4);
  EXPECT_EQ(settings->GetCurrentUser(), -1);
  // With two players the valid indexes are 0 and 1, so 2 is the first one past the end.
  settings->SetCurrentUser(2);
  EXPECT_EQ(settings->GetCurrentUser(), -1);

  // A short row is taken at the length the game writes.
  settings->SetCurrentUser(0);
  // The 21 stored bytes fill the front of the block and the rest up to 75 reads as zero: entry 0
  // is 1, entry 74 is 0.
  VBinaryBlock* dishes = settings->GetState()->GetBinaryBlock("kx_dishes");
  EXPECT_EQ(dishes->GetSize(), 75);
  EXPECT_EQ(dishes->Get(0), 1);
  EXPECT_EQ(dishes->Get(74), 0);
  dishes->Set(1, 74, 1);
  dishes->Save();
  EXPECT_EQ(Stored()->GetBinary("kx_dishes", nullptr, 0, 0), 75);
}

TEST_F(SettingsTest, ProgressUnderAnotherEditionStartsAgain) {
  StorePlayers({"Ada", "Bo"}, 0);
  {
    TPrefs prefs(true);
    const std::vector<char> bought(75, 1);
    prefs.SetStr("kx_portalkey", "OTHER_EDITION", 0, false);
    prefs.SetInt("kx_levelsbeat", 7, 0, false);
    prefs.SetBinary("kx_dishes", bought.data(), bought.size(), 0, false);
    prefs.SetStr("efigs_language", "fr", 0, false);
    prefs.SetStr("kx_portalkey", TSettings::PORTAL_KEY, 1, false);
    prefs.SetInt("kx_levelsbeat", 4, 1, false);
    prefs.SetStr("efigs_language", "de", 1, true);
  }
  TSettings* settings = Create();
  RState* state = settings->GetState();
  EXPECT_EQ(state->GetIntBlock("kx_levelsbeat")->GetValue(), 0);
  EXPECT_EQ(state->GetBinaryBlock("kx_dishes")->Get(10), 0);
  EXPECT_EQ(state->GetStringBlock("kx_portalkey")->GetValue(), str(TSettings::PORTAL_KEY));
  // No block was saved by the test, so the reset itself must have written the fresh progress and
  // the new tag.
  auto stored = Stored();
  EXPECT_EQ(stored->GetInt("kx_levelsbeat", -1, 0), 0);
  EXPECT_EQ(stored->GetStr("kx_portalkey", "", 0), str(TSettings::PORTAL_KEY));
  // The language shown is the one stored for the player.
  EXPECT_EQ(stored->GetStr("efigs_language", "", 0), settings->GetLanguage()->GetCode());
  EXPECT_EQ(WindowTitle(), str("Tolvash ") + settings->GetLanguage()->GetCode());

  // The edition is judged player by player: this one carries the running edition's tag and keeps
  // its 4 levels.
  settings->SetCurrentUser(1);
  EXPECT_EQ(settings->GetState()->GetIntBlock("kx_levelsbeat")->GetValue(), 4);
  EXPECT_EQ(settings->GetLanguage()->GetCode(), str("de"));
  EXPECT_EQ(WindowTitle(), str("Tolvash de"));
}

TEST_F(SettingsTest, ModesNamesAndFlags) {
  StorePlayers({"Ada", "ada"}, 0);
  TSettings* settings = Create();
  settings->SetCurrentGameMode(TSettings::kModeAlaCarte);
  // Neither 2 nor -1 is a mode, and both must leave the mode set before them in place.
  settings->SetCurrentGameMode(2);
  settings->SetCurrentGameMode(-1);
  EXPECT_EQ(settings->GetCurrentGameMode(), TSettings::kModeAlaCarte);
  EXPECT_TRUE(settings->IsNameInUse("ada"));
  // Names are compared with case, which is why "Ada" and "ada" can both be stored while "ADA" is
  // free.
  EXPECT_FALSE(settings->IsNameInUse("ADA"));
  EXPECT_FALSE(settings->IsNameInUse(""));
  settings->InsideGame(true);
  settings->PauseGame(true);
  EXPECT_TRUE(settings->IsInsideGame());
  EXPECT_TRUE(settings->IsGamePaused());
}

TEST_F(SettingsTest, SoundFollowsTheCurrentPlayer) {
  StorePlayers({"Ada"}, 0);
  {
    TPrefs prefs(true);
    prefs.SetInt("soundlevel", 500, 0, false);
    prefs.SetInt("musiclevel", 250, 0, true);
  }
  // The sound manager has to exist before Create, which applies the current player's levels to it:
  // 500 becomes 0.5 and 250 becomes 0.25.
  TSoundManager sound;
  TSettings* settings = Create();
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeEffects), 0.5f);
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeDefault), 0.5f);
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeMusic), 0.25f);

  settings->ToggleSoundMute();
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeMusic), 0.0f);
  EXPECT_EQ(Stored()->GetInt("soundoff", -1, 0), 1);
  // Applying the player's sound again must respect the mute and not bring the stored levels back.
  settings->SetSoundForCurrentUser();
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeEffects), 0.0f);
  settings->ToggleSoundMute();
  // Muting leaves the stored levels alone, so unmuting finds the 250 again.
  EXPECT_FLOAT_EQ(sound.GetVolume(TSettings::kSoundTypeMusic), 0.25f);
  EXPECT_EQ(Stored()->GetInt("soundoff", -1, 0), 0);
}

TEST_F(SettingsTest, FullScreenIsStoredOnlyWhenTheSwitchWorked) {
  TSettings* settings = Create();
  // Without a window the platform cannot switch.
  EXPECT_FALSE(settings->IsFullScreen());
  EXPECT_FALSE(settings->ToggleFullScreen());
  // The failed switch must leave no entry at all, whereas UpdateFullScreen below writes the actual
  // state, 0.
  EXPECT_EQ(Stored()->GetInt("fullscreen", -1, -1), -1);
  settings->UpdateFullScreen();
  EXPECT_EQ(Stored()->GetInt("fullscreen", -1, -1), 0);
}

// Writes down the types of untargeted messages.
class MessageTypes : public TMessageListener {
 public:
  explicit MessageTypes(std::vector<int>* types) : mTypes(types) {}
  bool OnMessage(TMessage* message) override {
    mTypes->push_back(message->GetType());
    return true;
  }

 private:
  // Not owned: the vector has to stay alive for as long as messages can reach the listener.
  std::vector<int>* mTypes;
};

// The screen left stays on the window until the menu is drawn: no fade from black, whose first frames
// would be black.
TEST_F(SettingsTest, QuitToMainMenuLeavesTheScreenWithNoFadeFromBlack) {
  TWindowManager* manager = mPlatform.GetWindowManager();
  auto* screen = new TScreen;
  manager->SetScreen(screen);
  // Two windows are stacked over the screen, so closing just the top one would not pass.
  manager->PushModal(new TModalWindow);
  manager->PushModal(new TModalWindow);
  std::vector<int> types;
  manager->AdoptMessageListener(new MessageTypes(&types));

  Create()->QuitToMainMenu();
  EXPECT_EQ(manager->GetTopModalWindow(), screen);
  // Delivers whatever quitting has queued; without this the list would be empty even if a message
  // had been sent.
  manager->DispatchMessages();
  EXPECT_EQ(types, std::vector<int>{});
}

}  // namespace
