/*
 * Checks the choice of language per player: storing a code, loading its string table and showing
 * the result in the window title. Picking a code and applying it are separate steps, so the tests
 * compare the stored preference with the strings in use.
 */
#include "game/shell/efigsbox.h"

#include <gtest/gtest.h>

#include "settingsfixture.h"
#include "toolkit/state/state.h"
#include "xml/stringtable.h"

namespace {

using LanguageTest = SettingsTest;

TEST_F(LanguageTest, APickedLanguageIsStoredAndShownOnceInitialised) {
  StorePlayers({"Ada"}, 0);
  EFIGSBox* language = Create()->GetLanguage();
  EXPECT_FALSE(language->HasChosenLanguage());
  EXPECT_EQ(WindowTitle(), str("Tolvash en"));

  language->SetLanguage("de");
  language->MarkChosenLanguage();
  EXPECT_EQ(language->GetCode(), str("de"));
  EXPECT_EQ(Stored()->GetStr("efigs_language", "", 0), str("de"));
  EXPECT_EQ(Stored()->GetInt("chosenlanguage", 0, -1), 1);
  EXPECT_TRUE(language->HasChosenLanguage());
  // SetLanguage has stored "de" by now, but the loaded table stays English until the language is
  // initialised from the settings.
  EXPECT_EQ(mPlatform.GetStringTable()->GetString("app_title"), str("Tolvash en"));

  language->InitializeLanguageFromSettings();
  EXPECT_EQ(mPlatform.GetStringTable()->GetString("app_title"), str("Tolvash de"));
  EXPECT_EQ(WindowTitle(), str("Tolvash de"));
}

TEST_F(LanguageTest, ANewPlayerSpeaksTheCurrentPlayersLanguage) {
  TSettings* settings = Create();
  settings->CreateNewUser("Ada");
  settings->GetLanguage()->SetLanguage("fr");
  settings->CreateNewUser("Bo");
  EXPECT_EQ(settings->GetCurrentUser(), 1);
  // Bo is player 1 and never picked a language, so "fr" can only have come from Ada, who was
  // current when Bo was created.
  EXPECT_EQ(Stored()->GetStr("efigs_language", "", 1), str("fr"));
  EXPECT_EQ(WindowTitle(), str("Tolvash fr"));
}

// Codes that name no folder, and one without a string table.
TEST_F(LanguageTest, AStoredCodeThatIsNoLanguageGivesTheDefault) {
  for (const char* code : {"../../user/x", "EN", "", "de/../fr", "english_long", "xx"}) {
    StorePlayers({"Ada"}, 0);
    {
      // The inner scope closes this TPrefs before Create reads the preferences.
      TPrefs prefs(true);
      prefs.SetStr("efigs_language", code, 0, true);
    }
    TSettings* settings = Create();
    EXPECT_EQ(settings->GetLanguage()->GetCode(), str(EFIGSBox::EFIGS_DEFAULT_LANGUAGE)) << code;
    // The default also replaces the bad code in the store, so the next start reads a valid one.
    // "EN" is refused too, as codes are case-sensitive.
    EXPECT_EQ(Stored()->GetStr("efigs_language", "", 0), str("en")) << code;
    EXPECT_EQ(WindowTitle(), str("Tolvash en")) << code;
  }
}

}  // namespace
