// Players' names that look like the string table's own syntax, shown as typed wherever the game names
// them: the notice of a damaged file brought back (which also names the folder the file lies in), the
// main menu's welcome and the question before deleting a player.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "file/file.h"
#include "frontendfixture.h"
#include "prefs/prefs.h"
#include "support/stagedasset.h"
#include "widget/text.h"

namespace {

class TypedNameTest : public FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    // "app_ok" is there for a name that reads as a reference to it.
    WriteStrings("en", {{"app_title", "Tolvash"},
                        {"app_ok", "OK"},
                        {"app_yes", "Yes"},
                        {"app_no", "No"},
                        {"mainmenu_welcome", "Welcome, %1%!"},
                        {"chooseplayer_deleteconfirm", "Delete %1%?"},
                        {"restore_damaged", "Damaged."},
                        {"restore_from_backup", "Backup: %1%."},
                        {"restore_kept", "Kept as %1% in %2%."}});
    for (const char* script : {"scripts/looks.lua", "scripts/deleteplayer.lua"})
      WriteScript(script, StagedAsset("data", script));
    for (const char* sound : {"audio/sfx/click.ogg", "audio/sfx/hover.ogg"})
      mFiles.Write(std::string("assets/") + sound, StagedAsset("audio", sound));
    mFiles.Rescan();
    Manager()->EnableStringTable(true);
  }
  // Makes the folder the user folder and writes there a preference file of two players, Ada and the one
  // named (the current one), whose last record (that player's name) is damaged, and its backup whole.
  void WriteDamagedPlayers(const std::string& folder, const std::string& name) {
    TFile::mUserDir = folder.c_str();
    mFiles.Rescan();
    {
      TPrefs prefs(true);
      prefs.SetStr(TSettings::kNameKey, "Ada", 0, false);
      prefs.SetStr(TSettings::kNameKey, name.c_str(), 1, false);
      prefs.SetInt("curuser", 1, -1, true);
    }
    std::ifstream in(folder + "/prefs.dat", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string damaged = good;
    damaged[damaged.size() - 3] ^= 0x08;
    std::ofstream(folder + "/prefs.dat", std::ios::binary) << damaged;
    std::ofstream(folder + "/prefs.dat.bak", std::ios::binary) << good;
    mFiles.Rescan();
  }
};

TEST_F(TypedNameTest, ANameIsShownAsTypedInTheNoticeTheWelcomeAndTheQuestion) {
  ASSERT_EQ(Build("TMainMenu { name = 'menu', w = 800, h = 600,"
                  "  Text { name = 'mainmenu_welcome_text', w = 400, h = 30, label = '#x' } }"),
            "");
  // The player's folder is named like them: a path read from the system is shown as it is too.
  const struct {
    const char* name;
    const char* folder;
    const char* shownName;  // as typed, the markup escaped
    const char* shownFolder;
  } cases[] = {{"%1%", "%1%", "%1%", "%1%"},
               {"%app_ok%", "%app_ok%", "%app_ok%", "%app_ok%"},
               {"%", "%", "%", "%"},
               {"%%", "%%", "%%", "%%"},
               {"50%", "50%", "50%", "50%"},
               {"<b>%app_ok%</b>", "<b>%app_ok%", "\\<b>%app_ok%\\</b>", "\\<b>%app_ok%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSettings::DeleteSettings();
    mFiles.Write(std::string(c.folder) + "/.keep", "");
    WriteDamagedPlayers(mFiles.root() + "/" + c.folder, c.name);

    testing::internal::CaptureStderr();
    TSettings* settings = TSettings::CreateSettings();
    testing::internal::GetCapturedStderr();
    settings->LoadStateForCurrentUser();
    ASSERT_EQ(settings->GetCurrentUserName(), str(c.name)) << "back from the backup";
    EXPECT_EQ(std::string(settings->TakeNotice().c_str()), std::string("Damaged.\nBackup: ") + c.shownName +
                                                               ".\nKept as prefs.dat.damaged in " +
                                                               mFiles.root() + "/" + c.shownFolder + ".");

    Run("SetWelcomeText()");
    EXPECT_EQ(std::string(Get<TText>("mainmenu_welcome_text")->GetText().c_str()),
              std::string("Welcome, ") + c.shownName + "!");

    ASSERT_EQ(Run(std::string("gDeleteName = [[") + c.name +
                  "]] PushModal('deleteplayer') ReadFile('scripts/looks.lua') "
                  "ReadFile('scripts/deleteplayer.lua')"),
              "");
    const TText* question = Get<TText>("deleteplayer_text");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(std::string(question->GetText().c_str()), std::string("Delete ") + c.shownName + "?");
    Run("PopModal('deleteplayer')");
  }
}

}  // namespace
