// The saved games on the real game: a folder that cannot take them, and a damaged file brought back.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "game/achievement/achievementmanager.h"
#include "game/kitchen/recipetab.h"
#include "gamewalkfixture.h"
#include "support/luaglobal.h"
#include "support/prefssandbox.h"
#include "text/textgraphic.h"
#include "window/windowscriptbase.h"

namespace {

using namespace gamewalk;

class GLSavesTest : public GameWalkTest {
 protected:
  std::string UserFolder() const { return mDataHome + "/Orrindel/Tolvash"; }
  // The game's data folder (XDG_DATA_HOME) made that deep: a path of over 300 characters, no blank in it.
  void UseALongDataFolder() {
    while (mDataHome.size() < 300) mDataHome += "/a_folder_name_that_goes_on_and_on_without_a_blank";
    setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
  }

  // The players of a preference file written into the game's user folder before it starts, each with
  // progress: levels beaten, stars, dishes, achievements.
  void WritePlayers(std::initializer_list<const char*> names, int current, const char* language) {
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    const str userDir = TFile::mUserDir;
    TFile::mUserDir = UserFolder().c_str();
    {
      TPrefs prefs(true);
      int user = 0;
      for (const char* name : names) {
        prefs.SetStr(TSettings::kNameKey, name, user, false);
        prefs.SetStr("kx_portalkey", TSettings::PORTAL_KEY, user, false);
        prefs.SetStr("efigs_language", language, user, false);
        prefs.SetInt("kx_levelsbeat", 10 + user, user, false);
        prefs.SetInt("kx_numstars", 100 + user, user, false);
        const std::string dishes(RRecipeTab::kNumDishes, char(user % 2));
        prefs.SetBinary("kx_dishes", dishes.data(), unsigned(dishes.size()), user, false);
        prefs.SetBinary("kx_a_unique", dishes.data(), unsigned(dishes.size()), user, false);
        const std::string achievements(RAchievementManager::kNumAchievements, 1);
        prefs.SetBinary("kx_achievements", achievements.data(), unsigned(achievements.size()), user, false);
        ++user;
      }
      prefs.SetInt("chosenlanguage", 1, -1, false);
      prefs.SetInt("curuser", current, -1, true);
    }
    TFile::ShutDownFileSystem();
    TFile::mUserDir = userDir;
  }

  std::string mDataHome = mHome.path();
};

// A user folder that cannot be written (here a file stands where the folder would be): the first save
// that fails is told on screen, once; the players made meanwhile stay in memory and go out with the
// next save once the folder can be written.
TEST_F(GLSavesTest, AFailedSaveIsToldOnceAndTheProgressGoesOutWithTheNextSave) {
  mHome.Write("Orrindel/Tolvash", "not a folder");
  std::vector<Step> steps = {Screen("notice_ok"), Check([&] {
                               const std::string text = TextOf("notice_text");
                               EXPECT_NE(text.find("could not be saved"), std::string::npos) << text;
                               EXPECT_NE(text.find(UserFolder()), std::string::npos) << text;
                             }),
                             Shot("savefailed_en"), Click("notice_ok")};
  for (Step& step : NewPlayer("Ada")) steps.push_back(std::move(step));
  steps.insert(
      steps.end(),
      {Check([&] {
         EXPECT_EQ(OnTop("notice_ok"), nullptr);
         EXPECT_STREQ(TSettings::GetInstance()->TakeNotice().c_str(), "") << "told once";
         EXPECT_TRUE(TSettings::GetInstance()->GetPrefs()->HasUnsavedValues());
         // The player frees the folder.
         ASSERT_EQ(std::remove(UserFolder().c_str()), 0);
         ASSERT_EQ(mkdir(UserFolder().c_str(), 0755), 0);
       }),
       Click("mainmenu_options"), Screen("options_muteall_checkbox"), Click("options_muteall_checkbox"),
       Check([] { EXPECT_FALSE(TSettings::GetInstance()->GetPrefs()->HasUnsavedValues()); }), Click("back"),
       Screen("mainmenu_play"), Click("mainmenu_quit"), Screen("quit_yes"), Click("quit_yes")});
  EXPECT_TRUE(Play(std::move(steps)));
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  TFile::mUserDir = UserFolder().c_str();
  const TPrefs saved(false);
  EXPECT_EQ(saved.GetNumUsers(), 1);
  EXPECT_STREQ(saved.GetStr(TSettings::kNameKey, "", 0).c_str(), "Ada");
  EXPECT_EQ(saved.GetInt(TSettings::kSoundOffKey, 0, 0), 1);
}

// Return pressed three times at once on the language screen of the first start as the saves begin to
// fail: the first press takes the language, the others were made before the notice of its save was on
// the screen and answer nothing. Return held there repeats: the repeats press no OK either. A press made
// once the notice is up closes it.
TEST_F(GLSavesTest, QuickAndHeldReturnsLeaveTheNoticeOfAFailedSaveUp) {
  const auto returns = [](int count, bool repeat) -> Step {
    return [count, repeat] {
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.keysym.sym = SDLK_RETURN;
      event.key.repeat = repeat;
      for (int press = 0; press < count; ++press) {
        event.type = SDL_KEYDOWN;
        SDL_PushEvent(&event);
        if (repeat) continue;
        event.type = SDL_KEYUP;
        SDL_PushEvent(&event);
      }
      return true;
    };
  };
  const auto noticeUp = [] {
    EXPECT_NE(OnTop("notice_ok"), nullptr) << "the notice waits for the player";
    EXPECT_EQ(OnTop("mainmenu_play"), nullptr);
  };
  std::vector<Step> steps = {
      Screen("language_ok"),
      Check([&] { ASSERT_EQ(mkdir((UserFolder() + "/prefs.dat.new").c_str(), 0755), 0); }),
      returns(3, false),
      UntilAtMost(2000, [] { return OnTop("notice_ok") && Windows()->IsTopShown(); }),
      Check(noticeUp),
      returns(5, true),
      Check(noticeUp),
      Key(SDLK_RETURN),
      Screen("mainmenu_play"),
      Check([] { EXPECT_STREQ(TSettings::GetInstance()->TakeNotice().c_str(), "") << "shown once"; }),
      Click("mainmenu_quit"),
      Screen("quit_yes"),
      Click("quit_yes")};
  EXPECT_TRUE(Play(std::move(steps)));
}

// Change player, New player, a name and OK while the saves fail: the list shows the new player's name
// under the notice of the failed save, and once the notice is closed.
TEST_F(GLSavesTest, ANewPlayersRowShowsItsNameWhileSavesFail) {
  // The label of the player list's row, wherever the list is on the stack.
  const auto row = [](int index) -> std::string {
    const str name = str::getFormatted("chooseplayer_button_%d", index);
    for (TModalWindow* modal : Windows()->GetModalStack()) {
      if (TWindow* button = modal->GetChildWindow(name, -1)) {
        const auto* label = GetCast<TText>(button->GetChildWindow("label", -1));
        return label ? label->GetText().c_str() : "(no label)";
      }
    }
    return "(no row)";
  };
  std::vector<Step> steps = NewPlayer("Ada");
  steps.insert(
      steps.end(),
      {Check([&] { ASSERT_EQ(mkdir((UserFolder() + "/prefs.dat.new").c_str(), 0755), 0); }),
       Click("mainmenu_players"), Screen("chooseplayer_new_button"), Click("chooseplayer_new_button"),
       Screen("entername_field"), Type("Bo"), Click("entername_ok"), Screen("notice_ok"), Check([&] {
         EXPECT_EQ(row(0), "Ada");
         EXPECT_EQ(row(1), "Bo");
       }),
       Shot("savefailed_newplayer"), Click("notice_ok"), Screen("chooseplayer_ok_button"), Check([&] {
         EXPECT_EQ(row(1), "Bo");
         EXPECT_TRUE(OnTopAs<TButton>("chooseplayer_button_1")->IsOn());
       }),
       Look("savefailed_newplayer_list"), Click("chooseplayer_ok_button"), Screen("mainmenu_play"),
       Click("mainmenu_quit"), Screen("quit_yes"), Click("quit_yes")});
  EXPECT_TRUE(Play(std::move(steps)));
}

// The second player's values damaged on disk: the game takes them back from the backup and tells the
// player, in their language, once.
TEST_F(GLSavesTest, ADamagedFileIsRestoredFromItsBackupAndThePlayerIsTold) {
  WritePlayers({"Ada", "Bo", "Cyrille"}, 0, "fr");
  const std::string file = UserFolder() + "/prefs.dat";
  std::string bytes = ReadWholeFile(file);
  ASSERT_FALSE(bytes.empty());
  const size_t third = bytes.find("USER\x06\0\0\0\x03\0", 0, 10);
  ASSERT_NE(third, std::string::npos);
  bytes[third - 5] ^= 0x20;  // in the second player's last value
  mHome.Write("Orrindel/Tolvash/prefs.dat", bytes);

  std::vector<Step> steps = {
      Screen("notice_ok"),
      Check([] {
        const std::string text = TextOf("notice_text");
        EXPECT_NE(text.find("Restauré depuis la copie de secours : Bo."), std::string::npos) << text;
        EXPECT_EQ(text.find("Ada"), std::string::npos) << text;
      }),
      Shot("restored_fr"),
      Click("notice_ok"),
      Screen("mainmenu_play"),
      Check([] {
        TSettings* settings = TSettings::GetInstance();
        EXPECT_EQ(settings->GetNumUsers(), 3);
        EXPECT_EQ(settings->GetPrefs()->GetInt("kx_levelsbeat", 0, 1), 11);
        EXPECT_EQ(OnTop("notice_ok"), nullptr);
      }),
      Click("mainmenu_quit"),
      Screen("quit_yes"),
      Click("quit_yes")};
  EXPECT_TRUE(Play(std::move(steps)));
  EXPECT_EQ(ReadWholeFile(UserFolder() + "/prefs.dat.damaged"), bytes);
}

// The file cut two bytes into the first player's slot record: every player after the cut comes back
// whole from the backup, and the player is told who.
TEST_F(GLSavesTest, AFileCutInAPlayersSlotRecordComesBackWholeFromItsBackup) {
  WritePlayers({"Ada", "Bo", "Cyrille"}, 1, "en");
  const std::string file = UserFolder() + "/prefs.dat";
  const std::string bytes = ReadWholeFile(file);
  const size_t first = bytes.find("USER\x06\0\0\0\x01\0", 0, 10);
  ASSERT_NE(first, std::string::npos);
  mHome.Write("Orrindel/Tolvash/prefs.dat", bytes.substr(0, first + 10));

  std::vector<Step> steps = {
      Screen("notice_ok"),
      Check([] {
        const std::string text = TextOf("notice_text");
        EXPECT_NE(text.find("Restored from the backup copy: Ada, Bo, Cyrille."), std::string::npos) << text;
        EXPECT_EQ(text.find("in part"), std::string::npos) << text;
      }),
      Shot("restored_cut_en"),
      Click("notice_ok"),
      Screen("mainmenu_play"),
      Check([] {
        TSettings* settings = TSettings::GetInstance();
        ASSERT_EQ(settings->GetNumUsers(), 3);
        for (int user = 0; user < 3; ++user) {
          EXPECT_EQ(settings->GetPrefs()->GetInt("kx_levelsbeat", 0, user), 10 + user);
          EXPECT_EQ(settings->GetPrefs()->GetInt("kx_numstars", 0, user), 100 + user);
        }
        EXPECT_STREQ(settings->GetCurrentUserName().c_str(), "Bo");
      }),
      Click("mainmenu_quit"),
      Screen("quit_yes"),
      Click("quit_yes")};
  EXPECT_TRUE(Play(std::move(steps)));
  EXPECT_EQ(ReadWholeFile(UserFolder() + "/prefs.dat.bak"), ReadWholeFile(file));
}

// 512 zero bytes over the end of the second player's slot and the start of the third's, without a
// backup: the second player keeps what is left of their own values, the third is lost with the values
// after the zeros, and nothing of either reaches the other.
TEST_F(GLSavesTest, AZeroedBlockLeavesEachPlayerOnlyTheirOwnValues) {
  WritePlayers({"Ada", "Bo", "Cyrille"}, 0, "en");
  const std::string file = UserFolder() + "/prefs.dat";
  std::string bytes = ReadWholeFile(file);
  const size_t third = bytes.find("USER\x06\0\0\0\x03\0", 0, 10);
  ASSERT_NE(third, std::string::npos);
  const size_t zeros = third - 200;
  ASSERT_GT(bytes.size(), zeros + 512 + 100);  // the third player's last values lie after the zeros
  std::fill(bytes.begin() + std::ptrdiff_t(zeros), bytes.begin() + std::ptrdiff_t(zeros + 512), '\0');
  mHome.Write("Orrindel/Tolvash/prefs.dat", bytes);
  std::remove((UserFolder() + "/prefs.dat.bak").c_str());

  std::vector<Step> steps = {
      Screen("notice_ok"),
      Check([] {
        const std::string text = TextOf("notice_text");
        EXPECT_NE(text.find("Recovered in part, some progress may be missing: Player 2."), std::string::npos)
            << text;
        EXPECT_NE(text.find("Players that could not be recovered: 1."), std::string::npos) << text;
      }),
      Shot("restored_zeroed_en"),
      Click("notice_ok"),
      Screen("mainmenu_play"),
      Check([] {
        TSettings* settings = TSettings::GetInstance();
        ASSERT_EQ(settings->GetNumUsers(), 2);
        const TPrefs* prefs = settings->GetPrefs();
        EXPECT_STREQ(settings->GetUserName(0).c_str(), "Ada");
        EXPECT_EQ(prefs->GetInt("kx_levelsbeat", 0, 0), 10);
        EXPECT_EQ(prefs->GetInt("kx_numstars", 0, 0), 100);
        // The second player's own first values, none of the third's.
        EXPECT_STREQ(prefs->GetStr("efigs_language", "", 1).c_str(), "en");
        EXPECT_EQ(prefs->GetBinary("kx_achievements", nullptr, 0, 1), RAchievementManager::kNumAchievements);
        EXPECT_NE(prefs->GetInt("kx_levelsbeat", 0, 1), 12);
        EXPECT_NE(prefs->GetInt("kx_numstars", 0, 1), 102);
      }),
      Click("mainmenu_quit"),
      Screen("quit_yes"),
      Click("quit_yes")};
  EXPECT_TRUE(Play(std::move(steps)));
  EXPECT_EQ(ReadWholeFile(UserFolder() + "/prefs.dat.damaged"), bytes);
}

// A player's name of 70,000 bytes read back from the file: the menu greets it, the player choice lists
// it among the others, and the name and delete screens name it, each by its first characters; the
// script and the store hold it whole, and the player can still be deleted.
TEST_F(GLSavesTest, AVeryLongSavedNameIsShownByItsFirstCharactersAndKeptWhole) {
  std::string longName;
  while (longName.size() < 70000) longName += "Zo\xC3\xAB-Marguerite-";
  longName.resize(70000);
  WritePlayers({"Ada", longName.c_str(), "Bo"}, 1, "en");
  const std::string first = "Zo\xC3\xAB-Marguerite-Zo\xC3\xAB-M";  // 20 characters
  const std::string shown = first + "\xE2\x80\xA6";
  const auto row = [](int index) {
    TWindow* button = OnTop(str::getFormatted("chooseplayer_button_%d", index));
    return button ? GetCast<TText>(button->GetChildWindow("label", -1)) : nullptr;
  };
  std::vector<Step> steps = {
      Screen("mainmenu_play"),
      Check([&] { EXPECT_EQ(TextOf("mainmenu_welcome_text"), "Welcome, " + shown + "!"); }),
      Look("longname_menu"),
      Click("mainmenu_players"),
      Screen("chooseplayer_ok_button"),
      Until([&] { return row(1) && !row(1)->GetText().empty(); }),
      Check([&] {
        EXPECT_STREQ(row(0)->GetText().c_str(), "Ada");
        EXPECT_EQ(std::string(row(1)->GetText().c_str()), shown);
        EXPECT_STREQ(row(2)->GetText().c_str(), "Bo");
        EXPECT_EQ(row(1)->GetTextGraphic()->GetLineCount(), 1);
        for (int index = 0; index < 10; ++index) {
          const TWindow* button = OnTop(str::getFormatted("chooseplayer_button_%d", index));
          EXPECT_EQ((button->GetFlags() & TWindow::kFlagVisible) != 0, index < 3) << index;
        }
        lua_State* L = Windows()->GetScript()->GetState();
        ASSERT_EQ(luaL_dostring(L, "gSelectedLength = #GetSelectedUserName()"), 0);
        EXPECT_EQ(LuaGlobalText(L, "gSelectedLength"), "70000");
      }),
      Look("longname_choice"),
      Click("chooseplayer_rename_button"),
      Screen("entername_ok"),
      Check([&] { EXPECT_EQ(TextOf("entername_field"), first); }),
      Look("longname_rename"),
      Click("entername_cancel"),
      Screen("chooseplayer_ok_button"),
      Check([] { EXPECT_EQ(TSettings::GetInstance()->GetUserName(1).length(), 70000u); }),
      Click("chooseplayer_delete_button"),
      Screen("deleteplayer_yes"),
      Check(
          [&] { EXPECT_EQ(TextOf("deleteplayer_text"), "Delete " + shown + " and all of their progress?"); }),
      Look("longname_delete"),
      Click("deleteplayer_yes"),
      Screen("chooseplayer_ok_button"),
      Until([&] { return row(1) && std::string(row(1)->GetText().c_str()) == "Bo"; }),
      Click("chooseplayer_ok_button"),
      Screen("mainmenu_play"),
      Click("mainmenu_quit"),
      Screen("quit_yes"),
      Click("quit_yes")};
  EXPECT_TRUE(Play(std::move(steps)));
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  TFile::mUserDir = UserFolder().c_str();
  const TPrefs saved(false);
  ASSERT_EQ(saved.GetNumUsers(), 2);
  EXPECT_STREQ(saved.GetStr(TSettings::kNameKey, "", 0).c_str(), "Ada");
  EXPECT_STREQ(saved.GetStr(TSettings::kNameKey, "", 1).c_str(), "Bo");
}

// Every byte of the file after its head and section record random, no backup, in a folder of over 300
// characters: the notice tells the settings and every player lost, names the copy kept and its folder,
// and fits its box.
TEST_F(GLSavesTest, AFileRandomAfterItsFirstRecordsIsToldLostWithTheCopyKept) {
  UseALongDataFolder();
  WritePlayers({"Ada", "Bo", "Cyrille"}, 1, "en");
  const std::string file = UserFolder() + "/prefs.dat";
  std::string bytes = ReadWholeFile(file).substr(0, 64);
  std::mt19937 noise(64);
  while (bytes.size() < 2000) bytes += char(noise());
  std::ofstream(file, std::ios::binary) << bytes;
  std::remove((UserFolder() + "/prefs.dat.bak").c_str());

  std::vector<Step> steps = {
      Screen("notice_ok"), Check([&] {
        EXPECT_EQ(TextOf("notice_text"),
                  "The file of your saved games was damaged.\n"
                  "The settings could not be recovered: they are back to their defaults.\n"
                  "Players that could not be recovered: 3.\n"
                  "The damaged file was kept as prefs.dat.damaged in the folder " +
                      UserFolder() + ".");
      }),
      Look("restored_lost_long_folder_en"), Click("notice_ok"),
      // The settings at their defaults: the language is asked for again.
      Screen("language_ok"), Click("language_ok"), Screen("mainmenu_play"),
      Check([] { EXPECT_EQ(TSettings::GetInstance()->GetNumUsers(), 0); }), Click("mainmenu_quit"),
      Screen("quit_yes"), Click("quit_yes")};
  EXPECT_TRUE(Play(std::move(steps)));
  EXPECT_EQ(ReadWholeFile(UserFolder() + "/prefs.dat.damaged"), bytes);
}

}  // namespace
