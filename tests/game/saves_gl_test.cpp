// The saved games on the real game: a folder that cannot take them, and a damaged file brought back.
#include <sys/stat.h>

#include <cstdio>

#include "gamewalkfixture.h"
#include "support/prefssandbox.h"

namespace {

using namespace gamewalk;

class GLSavesTest : public GameWalkTest {
 protected:
  std::string UserFolder() const { return mHome.path() + "/Orrindel/Tolvash"; }

  // The players of a preference file written into the game's user folder before it starts.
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
        ++user;
      }
      prefs.SetInt("chosenlanguage", 1, -1, false);
      prefs.SetInt("curuser", current, -1, true);
    }
    TFile::ShutDownFileSystem();
    TFile::mUserDir = userDir;
  }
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

}  // namespace
