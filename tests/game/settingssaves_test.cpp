// What the settings make of the saved games: values no game could write, a damaged file, saves that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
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
                                        {"restore_kept", "Kept as %1% in %2%."},
                                        {"restore_lost", "Lost: %1%."},
                                        {"restore_nothing", "Nothing."},
                                        {"restore_settings", "the settings"},
                                        {"restore_settings_lost", "Settings lost."},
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

// What the store holds and has not written (values stored for a save that a step cut short by the game's
// closing never asked for, a save held for the pass under way) goes out when the settings go; a value
// changed in memory only, which its step never stored, stays out; a store holding nothing new is not
// written again.
TEST_F(SettingsSavesTest, WhatTheStoreHoldsUnsavedGoesOutWhenTheSettingsGo) {
  StorePlayers({"Ada"}, 0);
  Create();
  const std::string file = mSandbox.User("prefs.dat");
  const uint32_t saves = SavesMade(ReadWholeFile(file));
  TSettings::DeleteSettings();
  EXPECT_EQ(SavesMade(ReadWholeFile(file)), saves);

  TSettings* settings = Create();
  settings->GetPrefs()->SetInt(TSettings::kMusicLevelKey, 321, 0, false);
  settings->GetState()->GetIntBlock("kx_numstars")->SetValue(12);
  TSettings::DeleteSettings();
  EXPECT_EQ(Stored()->GetInt(TSettings::kMusicLevelKey, -1, 0), 321);
  EXPECT_EQ(Stored()->GetInt("kx_numstars", -1, 0), 0);

  settings = Create();
  {
    const TPrefs::TSaveBatch pass;
    settings->ChangeCurrentUserName("Ada Lovelace");
    TSettings::DeleteSettings();
  }
  EXPECT_EQ(Stored()->GetStr(TSettings::kNameKey, "", 0), str("Ada Lovelace"));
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

// What came back of each slot, told as it is: whole from the backup, in part where some of its values
// were read, lost where none were; and where the damaged file was kept.
TEST_F(SettingsSavesTest, WhatCameBackFromADamagedFileIsToldOnce) {
  StorePlayers({"Ada", "Bo", "Cy", "Dee"}, 3);
  {
    TPrefs prefs(true);
    prefs.SetInt(TSettings::kFullScreenKey, 0, -1, false);  // after "curuser" in the settings' slot
    prefs.SetInt(TSettings::kSoundLevelKey, 500, 2, true);  // after Cy's name
  }
  const std::string good = ReadWholeFile(mSandbox.User("prefs.dat"));
  const auto slotStart = [&](uint16_t slot) {
    return good.find(std::string("USER\x06\0\0\0", 8) + char(slot) + '\0');
  };
  // Each value record of the slot garbled in its first block (a "USER" chunk is 14 bytes, a record's header
  // 8): the records read as damage, their lengths still lead to the next.
  const auto garbleValues = [&](std::string bytes, uint16_t slot) {
    for (size_t at = slotStart(slot) + 14; bytes.compare(at, 4, "KVPR") == 0;
         at += 8 + uint8_t(bytes[at + 4]) + 256 * uint8_t(bytes[at + 5]))
      bytes[at + 8] ^= 0x40;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string file;
    bool backup;
    std::string told;  // the kept copy's line follows
    int players;
    int current;  // Dee, while she and the settings came back
  };
  std::string bo = good;
  bo[slotStart(3) - 3] ^= 0x08;  // the end of Bo's name, his one value
  std::string cy = good;
  cy[slotStart(4) - 3] ^= 0x08;  // the end of Cy's sound level, after her name
  std::string settingsInPart = good;
  settingsInPart[slotStart(1) - 3] ^= 0x08;  // the end of "fullscreen", after "curuser"
  const std::string settingsLost = garbleValues(good, 0);
  const std::string noDee = good.substr(0, slotStart(4));
  std::string head = good;
  head[12] ^= 0x01;
  // Bo's name record's tag made a section record's, which ends no section; the file cut inside Dee's start.
  std::string boAndDee = good.substr(0, slotStart(4) + 10);
  boAndDee[slotStart(2) + 14] = 'I';
  // Every byte after the head and the section record random: the section still counts its slots.
  std::string random = good.substr(0, slotStart(0));
  ASSERT_EQ(random.size(), 64u);
  std::mt19937 noise(64);
  while (random.size() < good.size()) random += char(noise());
  const Case cases[] = {
      {"Bo damaged, a backup", bo, true, "Damaged.\nBackup: Bo.", 4, 3},
      {"Bo damaged, no backup", bo, false, "Damaged.\nLost: 1.", 3, 2},
      {"Cy damaged, no backup", cy, false, "Damaged.\nIn part: Cy.", 4, 3},
      {"the settings damaged, no backup", settingsInPart, false, "Damaged.\nIn part: the settings.", 4, 3},
      {"the settings lost, no backup", settingsLost, false, "Damaged.\nSettings lost.", 4, -1},
      {"Dee cut off", noDee, false, "Damaged.\nLost: 1.", 3, -1},
      {"Dee cut off, a backup", noDee, true, "Damaged.\nBackup: Dee.", 4, 3},
      {"Bo and Dee damaged, no backup", boAndDee, false, "Damaged.\nLost: 2.", 2, -1},
      {"all but the first 64 bytes random, no backup", random, false, "Damaged.\nSettings lost.\nLost: 4.", 0,
       -1},
      {"the file's head damaged", head, false, "", 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mSandbox.Write("user/prefs.dat", c.file);
    std::remove(mSandbox.User("prefs.dat.damaged").c_str());
    if (c.backup) {
      mSandbox.Write("user/prefs.dat.bak", good);
    } else {
      std::remove(mSandbox.User("prefs.dat.bak").c_str());
    }
    testing::internal::CaptureStderr();
    TSettings* settings = Create();
    testing::internal::GetCapturedStderr();
    const std::string kept = "\nKept as prefs.dat.damaged in " + std::string(TFile::mUserDir.c_str()) + ".";
    EXPECT_EQ(std::string(settings->TakeNotice().c_str()), c.told.empty() ? "" : c.told + kept);
    EXPECT_EQ(settings->TakeNotice(), str());
    EXPECT_EQ(ReadWholeFile(mSandbox.User("prefs.dat.damaged")), c.file);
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

// Nothing left of the file, with no backup: nothing is kept, and that nothing came back is told.
TEST_F(SettingsSavesTest, AnEmptyFileIsToldAsNothingRecovered) {
  StorePlayers({"Ada"}, 0);
  mSandbox.Write("user/prefs.dat", "");
  std::remove(mSandbox.User("prefs.dat.bak").c_str());
  testing::internal::CaptureStderr();
  TSettings* settings = Create();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::string(settings->TakeNotice().c_str()), "Damaged.\nNothing.");
  EXPECT_EQ(settings->GetNumUsers(), 0);
  EXPECT_FALSE(std::ifstream(mSandbox.User("prefs.dat.damaged")).good());
}

// A damaged file kept beside copies kept before takes the first free name, and the notice names it; the
// same bytes damaged again are kept once, under the name that holds them.
TEST_F(SettingsSavesTest, TheNoticeNamesTheCopyTheDamagedFileWasKeptAs) {
  StorePlayers({"Ada", "Bo"}, 0);
  const std::string good = ReadWholeFile(mSandbox.User("prefs.dat"));
  std::string damaged = good;
  damaged[damaged.size() - 3] ^= 0x08;  // the end of Bo's name
  mSandbox.Write("user/prefs.dat.damaged", "an earlier copy");
  const std::string folder = TFile::mUserDir.c_str();
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    mSandbox.Write("user/prefs.dat", damaged);
    mSandbox.Write("user/prefs.dat.bak", good);
    testing::internal::CaptureStderr();
    TSettings* settings = Create();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(settings->TakeNotice().c_str()),
              "Damaged.\nBackup: Bo.\nKept as prefs.dat.damaged.2 in " + folder + ".");
    TSettings::DeleteSettings();
  }
  EXPECT_EQ(ReadWholeFile(mSandbox.User("prefs.dat.damaged")), "an earlier copy");
  EXPECT_EQ(ReadWholeFile(mSandbox.User("prefs.dat.damaged.2")), damaged);
  EXPECT_FALSE(std::ifstream(mSandbox.User("prefs.dat.damaged.3")).good());
}

// A name of any length is held whole; what the screens show of it is its first characters and an
// ellipsis, never a character cut in two.
TEST_F(SettingsSavesTest, ALongNameIsHeldWholeAndShownShort) {
  std::string longName;
  while (longName.size() < 70000) longName += "Zo\xC3\xAB-Marguerite-";
  longName.resize(70000);
  StorePlayers({longName.c_str()}, 0);
  TSettings* settings = Create();
  EXPECT_EQ(settings->GetCurrentUserName().length(), 70000u);
  EXPECT_EQ(TSettings::ShownName(settings->GetCurrentUserName()),
            str("Zo\xC3\xAB-Marguerite-Zo\xC3\xAB-M\xE2\x80\xA6"));
  const struct {
    std::string name, shown;
  } cases[] = {
      {"", ""},
      {"Ada", "Ada"},
      {std::string(20, 'a'), std::string(20, 'a')},
      {std::string(21, 'a'), std::string(20, 'a') + "\xE2\x80\xA6"},
      {std::string(20, '\xE9'), std::string(20, '\xE9')},  // bytes that start no sequence
      {std::string(19, 'a') + "\xF0\x9F\x8D\xB2", std::string(19, 'a') + "\xF0\x9F\x8D\xB2"},  // a bowl
      {std::string(19, 'a') + "\xF0\x9F\x8D\xB2!", std::string(19, 'a') + "\xF0\x9F\x8D\xB2\xE2\x80\xA6"},
      // Continuation bytes without end: four at most make a character.
      {"a" + std::string(100, '\x80'), "a\x80\x80\x80" + std::string(76, '\x80') + "\xE2\x80\xA6"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TSettings::ShownName(str(c.name.c_str())), str(c.shown.c_str())) << c.name.size();
}

}  // namespace
