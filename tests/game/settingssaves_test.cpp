// What the settings make of the saved games: values no game could write, a damaged file, saves that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "file/file.h"
#include "game/shell/efigsbox.h"
#include "game/shell/settings.h"
#include "settingsfixture.h"
#include "support/luaglobal.h"
#include "support/prefssandbox.h"
#include "toolkit/state/state.h"

namespace {

class SettingsSavesTest : public SettingsTest {
 protected:
  SettingsSavesTest() {
    mSandbox.Write("assets/strings/en/strings.xml",
                   StringTableDocument({{"app_title", "Tolvash en"},
                                        {"restore_damaged", "Damaged."},
                                        {"restore_from_backup", "Backup: %1%."},
                                        {"restore_in_part", "In part: %1%."},
                                        {"restore_lost", "Lost: %1%."},
                                        {"restore_nothing", "Nothing."},
                                        {"restore_settings", "the settings"},
                                        {"restore_unnamed", "Player %1%"},
                                        {"savefailed_text", "Not saved in %1%."}}));
    mSandbox.Rescan();
    // The screen library's queue of deferred Lua, which asks for the notices' dialog.
    luaL_dostring(Lua(), "gCommandQueue = {}");
  }

  int NoticesAskedFor() {
    luaL_dostring(Lua(), "gAsked = #gCommandQueue");
    return std::stoi(LuaGlobalText(Lua(), "gAsked"));
  }
  // A folder where the store writes its new file first: no save can go out while it is there.
  void BlockSaves() { ASSERT_EQ(mkdir(mSandbox.User("prefs.dat.new").c_str(), 0755), 0); }
  void AllowSaves() { ASSERT_EQ(rmdir(mSandbox.User("prefs.dat.new").c_str()), 0); }
};

// Player 0 holds values below what the game writes, player 1 values above.
TEST_F(SettingsSavesTest, ValuesReadBackAreTakenWithinWhatTheGameWrites) {
  StorePlayers({"Ada", "Bo"}, 0);
  {
    TPrefs prefs(true);
    for (int user = 0; user < 2; ++user) prefs.SetStr("kx_portalkey", TSettings::PORTAL_KEY, user, false);
    prefs.SetStr("kx_levelsbeat", "-7", 0, false);
    prefs.SetStr("kx_numstars", "-5", 0, false);
    const char powerups[] = {5, -3, 127, 9, 9};
    prefs.SetBinary("kx_powerups", powerups, sizeof powerups, 0, false);
    prefs.SetStr("efigs_language", "xx", 0, false);
    prefs.SetStr("kx_levelsbeat", "2147483647", 1, false);
    prefs.SetStr("kx_numstars", "99999999999", 1, false);
    prefs.SetStr("kx_a_numrecipe", "80", 1, false);
    std::string dishes(80, '\0');
    dishes[3] = 7;
    prefs.SetBinary("kx_dishes", dishes.data(), unsigned(dishes.size()), 1, true);
  }
  testing::internal::CaptureStderr();
  TSettings* settings = Create();
  const std::string log = testing::internal::GetCapturedStderr();
  RState* state = settings->GetState();
  EXPECT_EQ(state->GetIntBlock("kx_levelsbeat")->GetValue(), 0);
  EXPECT_EQ(state->GetIntBlock("kx_numstars")->GetValue(), 0);
  const VBinaryBlock* powerups = state->GetBinaryBlock("kx_powerups");
  EXPECT_EQ(powerups->GetSize(), 3);
  EXPECT_EQ(std::vector<int>({powerups->Get(0), powerups->Get(1), powerups->Get(2)}),
            std::vector<int>({5, 0, 127}));
  EXPECT_EQ(settings->GetLanguage()->GetCode(), str("en"));
  EXPECT_EQ(WindowTitle(), str("Tolvash en"));
  // Each value once in the log.
  for (const char* said : {"\"kx_levelsbeat\" of -7", "\"kx_numstars\" of -5", "\"kx_powerups\"", "\"xx\""}) {
    const size_t first = log.find(said);
    EXPECT_NE(first, std::string::npos) << said << "\n" << log;
    EXPECT_EQ(log.find(said, first + 1), std::string::npos) << said << "\n" << log;
  }

  settings->SetCurrentUser(1);
  state = settings->GetState();
  EXPECT_EQ(state->GetIntBlock("kx_levelsbeat")->GetValue(), 45);
  EXPECT_EQ(state->GetIntBlock("kx_numstars")->GetValue(), INT_MAX);
  EXPECT_EQ(state->GetIntBlock("kx_a_numrecipe")->GetValue(), 75);
  const VBinaryBlock* dishes = state->GetBinaryBlock("kx_dishes");
  EXPECT_EQ(dishes->GetSize(), 75);
  EXPECT_EQ(dishes->Get(3), 0) << "a byte no row holds is the default";
  // Counts only grow as far as an int goes.
  state->GetIntBlock("kx_numstars")->Add(500);
  EXPECT_EQ(state->GetIntBlock("kx_numstars")->GetValue(), INT_MAX);
  state->GetIntBlock("kx_a_numrecipe")->Add(-100);
  EXPECT_EQ(state->GetIntBlock("kx_a_numrecipe")->GetValue(), 0);
}

// Told once, however many saves fail, and again after one went out; what the failed saves held goes out
// with the next save, or when the settings go.
TEST_F(SettingsSavesTest, ASaveThatFailsIsToldOnceUntilOneGoesOut) {
  StorePlayers({"Ada"}, 0);
  BlockSaves();
  testing::internal::CaptureStderr();
  TSettings* settings = Create();
  settings->ToggleSoundMute();
  settings->ChangeCurrentUserName("Ada Lovelace");
  EXPECT_EQ(NoticesAskedFor(), 1);
  EXPECT_EQ(settings->TakeNotice(), str("Not saved in ") + TFile::mUserDir + ".");
  EXPECT_EQ(settings->TakeNotice(), str());
  EXPECT_EQ(Stored()->GetStr(TSettings::kNameKey, "", 0), str("Ada"));

  AllowSaves();
  settings->ToggleSoundMute();
  EXPECT_EQ(Stored()->GetStr(TSettings::kNameKey, "", 0), str("Ada Lovelace"));
  BlockSaves();
  settings->ToggleSoundMute();
  EXPECT_EQ(NoticesAskedFor(), 2);
  AllowSaves();
  TSettings::DeleteSettings();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Stored()->GetInt(TSettings::kSoundOffKey, -1, 0), 1);
  EXPECT_EQ(NoticesAskedFor(), 2);
}

// Every call that writes the settings through to the disk, made again and again within one pass of the
// game's loop, writes the file once, as the pass ends, with every value.
TEST_F(SettingsSavesTest, ABurstOfSettingsWritesInAPassWritesTheFileOnceAsItEnds) {
  StorePlayers({"Ada"}, 0);
  TSettings* settings = Create();
  const std::string file = mSandbox.User("prefs.dat");
  const uint32_t before = SavesMade(ReadWholeFile(file));
  ASSERT_GT(before, 0u);
  {
    const TPrefs::TSaveBatch pass;
    for (int i = 0; i < 111; ++i) settings->ToggleSoundMute();
    for (int i = 0; i < 1000; ++i) settings->GetLanguage()->MarkChosenLanguage();
    settings->CreateNewUser("Bo");
    settings->DeleteUser(1);
    settings->SetCurrentUser(0);
    settings->ChangeCurrentUserName("Ada Lovelace");
    settings->UpdateFullScreen();
    settings->GetLanguage()->SetLanguage("fr");
    EXPECT_EQ(SavesMade(ReadWholeFile(file)), before);
  }
  EXPECT_EQ(SavesMade(ReadWholeFile(file)), before + 1);
  const std::unique_ptr<TPrefs> stored = Stored();
  EXPECT_EQ(stored->GetNumUsers(), 1);
  EXPECT_EQ(stored->GetStr(TSettings::kNameKey, "", 0), str("Ada Lovelace"));
  EXPECT_EQ(stored->GetInt(TSettings::kSoundOffKey, -1, 0), 1);
  EXPECT_EQ(stored->GetStr(EFIGSBox::kLanguageKey, "", 0), str("fr"));
  EXPECT_EQ(stored->GetInt(EFIGSBox::kChosenLanguageKey, 0, -1), 1);
}

TEST_F(SettingsSavesTest, WhatCameBackFromADamagedFileIsToldOnce) {
  StorePlayers({"Ada", "Bo", "Cy", "Dee"}, 3);
  const std::string good = ReadWholeFile(mSandbox.User("prefs.dat"));
  const auto slotStart = [&](uint16_t slot) {
    return good.find(std::string("USER\x06\0\0\0", 8) + char(slot) + '\0');
  };
  struct Case {
    const char* what;
    std::string file;
    bool backup;
    std::string told;
    int players;
    int current;  // still Dee, after the players lost
  };
  std::string bo = good;
  bo[slotStart(3) - 3] ^= 0x08;  // the end of Bo's name
  const std::string noDee = good.substr(0, slotStart(4));
  std::string head = good;
  head[12] ^= 0x01;
  // Bo's name record's tag made a section record's, which ends no section; the file cut inside Dee's start.
  std::string boAndDee = good.substr(0, slotStart(4) + 10);
  boAndDee[slotStart(2) + 14] = 'I';
  const Case cases[] = {
      {"Bo damaged, a backup", bo, true, "Damaged.\nBackup: Bo.", 4, 3},
      {"Bo damaged, no backup", bo, false, "Damaged.\nIn part: Player 2.", 4, 3},
      {"Dee cut off", noDee, false, "Damaged.\nLost: 1.", 3, -1},
      {"Dee cut off, a backup", noDee, true, "Damaged.\nBackup: Dee.", 4, 3},
      {"Bo and Dee damaged, no backup", boAndDee, false, "Damaged.\nIn part: Player 2.\nLost: 1.", 3, -1},
      {"the file's head damaged", head, false, "", 4, 3},
      {"nothing left", "", false, "Damaged.\nNothing.", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mSandbox.Write("user/prefs.dat", c.file);
    if (c.backup) {
      mSandbox.Write("user/prefs.dat.bak", good);
    } else {
      std::remove(mSandbox.User("prefs.dat.bak").c_str());
    }
    testing::internal::CaptureStderr();
    TSettings* settings = Create();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings->TakeNotice(), str(c.told.c_str()));
    EXPECT_EQ(settings->TakeNotice(), str());
    EXPECT_EQ(settings->GetNumUsers(), c.players);
    EXPECT_EQ(settings->GetCurrentUser(), c.current);
    EXPECT_EQ(settings->GetCurrentUserName(), str(c.current >= 0 ? "Dee" : ""));
    TSettings::DeleteSettings();
    // Written back as it came back: the next start tells nothing.
    EXPECT_EQ(Create()->TakeNotice(), str());
    TSettings::DeleteSettings();
    mSandbox.Write("user/prefs.dat", good);
  }
}

}  // namespace
