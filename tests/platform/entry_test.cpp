/*
 * Runs the engine's start-up, command line handling, install checks and teardown inside a sandbox
 * folder and checks what each leaves behind. The fixture points the XDG variables into the sandbox
 * before an engine starts, then builds an argument vector and hands control to HollowmarExec,
 * which calls back through TestMain into the lambda held in gMain. Checks on the live engine
 * therefore sit inside that lambda, while checks on its aftermath follow the call to Run. The
 * tests without the fixture call the check functions directly and work on process-wide state such
 * as the configuration and the open files limit.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/buildinfo.h"
#include "file/file.h"
#include "file/flatfilewriter.h"
#include "platform/hollowmarexec.h"
#include "platform/platform.h"
#include "platform/sdl/platformdata.h"
#include "prefs/prefs.h"
#include "support/filesandbox.h"
#include "support/savedconfig.h"
#include "task/task.h"
#include "window/message.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

namespace {

// Builds a row of two cells, the label first and the text it stands for second. Neither is
// escaped, so both must already be valid as XML content.
std::string Row(const std::string& label, const std::string& text) {
  return "<Row><Cell><Data>" + label + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
}

std::string Table(const std::string& rows) {
  return "<Workbook><Table>" + rows + "</Table></Workbook>";
}

// The default "<unset>" tells a key that is absent from one whose value is empty. The result is
// copied into a std::string before the temporary it points into goes away.
std::string Config(const char* key) {
  return TPlatform::GetConfig(key, "<unset>").c_str();
}

// Records what it sees when it is deleted.
class Witness : public TTask {
 public:
  explicit Witness(std::function<void()> onDelete) : mOnDelete(std::move(onDelete)) {}
  // The callback runs inside the destructor, while the engine may be half torn down. Whatever it
  // captures by reference must outlive the engine, and it may use only what still exists at that
  // moment.
  ~Witness() override { mOnDelete(); }
  bool DoTask() override { return true; }

 private:
  std::function<void()> mOnDelete;
};

// The game's main function of a test: runs the test's check inside the engine.
std::function<void(TPlatform*, const char*)> gMain;

// A plain function cannot capture anything, so the test's lambda travels through gMain. It has to
// be set before the engine starts, as calling an empty std::function throws.
void TestMain(TPlatform* platform, const char* commandLine) {
  gMain(platform, commandLine);
}

// The whole engine without a display: assets in a sandbox, the XDG folders inside it.
class EngineEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironment("XDG_DATA_HOME", mFiles.root() + "/xdg-data");
    SetEnvironment("XDG_DATA_DIRS", mFiles.root() + "/xdg-shared");
    SetEnvironment("XDG_CONFIG_HOME", mFiles.root() + "/xdg-config");
    mFiles.Write("xdg-shared/Orrindel/Tolvash/strings_shared.xml", Table(Row("SHARED", "for everyone")));
    // Sets the mode explicitly so that the result does not depend on the umask: shared strings are
    // expected only from a folder that others may not write.
    chmod(Common().c_str(), 0755);
  }
  // An empty saved value stands for a variable that was not set, so it is removed again rather
  // than set to an empty text.
  void TearDown() override {
    for (const auto& saved : mSaved) {
      if (saved.second.empty())
        unsetenv(saved.first.c_str());
      else
        setenv(saved.first.c_str(), saved.second.c_str(), 1);
    }
  }

  // The old value is copied before setenv runs, because the pointer from getenv may not survive
  // the change. Each name is set at most once per test, so what is saved is the value from before
  // the test.
  void SetEnvironment(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    mSaved.emplace_back(name, old ? old : "");
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::string User() const { return mFiles.root() + "/xdg-data/Orrindel/Tolvash"; }
  std::string Common() const { return mFiles.root() + "/xdg-shared/Orrindel/Tolvash"; }

  // Runs the engine with the arguments after the program's name; its exit status.
  int Run(std::vector<std::string> arguments, std::function<void(TPlatform*, const char*)> main) {
    // The program name goes in before any pointer is taken, since inserting moves the strings and
    // would leave earlier pointers stale. The arguments are held by value, so the pointers stay
    // good until the engine returns.
    arguments.insert(arguments.begin(), "game");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    gMain = std::move(main);
    const int status = HollowmarExec(int(argv.size()), argv.data(), TestMain, false);
    // Drops the lambda together with its references to the test's local variables, which end soon
    // after.
    gMain = nullptr;
    return status;
  }

  FileSandbox mFiles;
  std::vector<std::pair<std::string, std::string>> mSaved;
};

TEST_F(EngineEntryTest, StartUpReadsSettingsFindsFoldersAndMergesStringTables) {
  // The element order appears twice, with 1 and then 2, and the later one must win. The other two
  // show that the settings file can supply these keys.
  mFiles.Write("assets/settings.xml",
               "<settings><order>1</order><computerid>from settings</computerid><order>2</order>"
               "<cheatcode>from settings</cheatcode></settings>");
  mFiles.Write("assets/strings.xml", Table(Row("GREETING", "hello") + Row("OVERRIDDEN", "asset")));
  mFiles.Write("xdg-data/Orrindel/Tolvash/strings_more.xml", Table(Row("OVERRIDDEN", "user")));
  // Lies one folder deeper than the tables that are merged, to show that the search does not go
  // into subfolders.
  mFiles.Write("xdg-data/Orrindel/Tolvash/sub/strings_deep.xml", Table(Row("DEEP", "not merged")));
  mFiles.Write("xdg-data/Orrindel/Tolvash/notes.txt", "kept");

  // The expectations sit in the lambda and would pass unnoticed if it were never called, so the
  // flag is checked after the run.
  bool ran = false;
  Run({}, [&](TPlatform* platform, const char* commandLine) {
    ran = true;
    EXPECT_EQ(TPlatform::GetInstance(), platform);
    EXPECT_STREQ(commandLine, "");
    EXPECT_EQ(Config("order"), "2");
    EXPECT_EQ(Config("computerid"), "from settings");
    EXPECT_EQ(Config("cheatcode"), "from settings");
    EXPECT_EQ(Config("gamename"), "tolvash");
    EXPECT_EQ(Config("version"), buildinfo::kVersion);

    EXPECT_EQ(TFile::mUserDir.c_str(), User());
    EXPECT_EQ(TFile::mCommonDir.c_str(), Common());
    struct stat info;
    ASSERT_EQ(stat(User().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_TRUE(TFile::Exists("user:notes.txt"));

    TStringTable* strings = platform->GetStringTable();
    EXPECT_STREQ(strings->GetString("GREETING").c_str(), "hello");
    EXPECT_STREQ(strings->GetString("OVERRIDDEN").c_str(), "user");
    EXPECT_STREQ(strings->GetString("SHARED").c_str(), "for everyone");
    // Only rules out the text from the subfolder; what a lookup of an unknown label returns is
    // left open.
    EXPECT_STRNE(strings->GetString("DEEP").c_str(), "not merged");

    EXPECT_NE(platform->GetWindowManager(), nullptr);
    EXPECT_NE(platform->GetAssetManager(), nullptr);
    EXPECT_NE(platform->GetSoundManager(), nullptr);
    // The application command of the start-up waits as an idle tick.
    TEvent event;
    platform->GetEvent(&event);
    EXPECT_EQ(event.type, TEvent::kEventIdle);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
  EXPECT_EQ(Config("order"), "<unset>");
  EXPECT_TRUE(TFile::mResourceMap.empty());
}

TEST_F(EngineEntryTest, StringsFromACommonFolderOthersMayWriteAreNotMerged) {
  // Loosens the mode that SetUp gave the folder, which is the one difference from the first test,
  // where the same string is found.
  chmod(Common().c_str(), 0777);
  Run({}, [](TPlatform* platform, const char*) {
    EXPECT_STRNE(platform->GetStringTable()->GetString("SHARED").c_str(), "for everyone");
  });
}

TEST_F(EngineEntryTest, TheCommandLineFollowsTheSettingsAndReachesTheGame) {
  mFiles.Write("assets/settings.xml", "<settings><cheatcode>from settings</cheatcode></settings>");
  std::string line;
  std::string cheat;
  // Both values are copied out during the run, because the configuration is emptied when the
  // engine ends. The settings are read first, so the cheat code of the command line replaces
  // theirs.
  Run({"a", "--cheat=1234", "b"}, [&](TPlatform*, const char* commandLine) {
    line = commandLine;
    cheat = Config("cheatcode");
  });
  EXPECT_EQ(line, "a --cheat=1234 b ");
  EXPECT_EQ(cheat, "1234");
}

// "--cheat" has seven characters and the eighth may be any separator. In "x--cheat:77" the match
// starts at index 1, so the code starts at index 9 and is "77". A bare "--cheat" ends before the
// eighth character and must give an empty code instead of reading on. With several matches the
// last one counts, and a later argument without a match leaves the code alone.
TEST(CommandLineTest, CheatCodesStartEightCharactersIntoTheMatchAndNeverPastTheArgument) {
  const struct {
    std::vector<std::string> arguments;
    bool found;
    const char* code;
  } cases[] = {
      {{}, false, ""},
      {{"--cheat=1234"}, true, "1234"},
      {{"x--cheat:77"}, true, "77"},
      {{"--cheat"}, true, ""},
      {{"--cheat="}, true, ""},
      {{"--cheat 99"}, true, "99"},
      {{"--cheat=1", "--cheat=2"}, true, "2"},
      {{"--cheat=1", "other"}, true, "1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "game");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    str code = "<none>";
    EXPECT_EQ(FindCheatCode(int(argv.size()), argv.data(), &code), c.found);
    if (c.found) {
      EXPECT_STREQ(code.c_str(), c.code);
    }
  }
}

TEST(CommandLineTest, ArgumentsAreJoinedEachFollowedByABlank) {
  // The blank inside "b c" is kept without quoting, so the joined line no longer shows where one
  // argument ends and the next begins.
  char program[] = "game", a[] = "a", b[] = "b c";
  char* argv[] = {program, a, b};
  EXPECT_STREQ(JoinArguments(1, argv).c_str(), "");
  EXPECT_STREQ(JoinArguments(3, argv).c_str(), "a b c ");
}

TEST(RequiredArchivesTest, ThePlayerIsToldOfTheFirstArchiveThatCannotBeUsedWhole) {
  SavedConfig config;
  FileSandbox files;
  TFlatFileWriter whole;
  whole.Add("a.txt", "a");
  ASSERT_TRUE(whole.Write(files.Assets("whole.hmp").c_str()));
  // The length of 8 is given because the literal holds zero bytes, at which the string would
  // otherwise end.
  files.Write("assets/cut.hmp", std::string("HMPK\x05\0\0\0", 8));
  const struct {
    const char* required;
    const char* told;
  } cases[] = {
      {"", ""},
      {"whole.hmp", ""},
      {" whole.hmp\tgone.hmp cut.hmp",
       "The game's data file \"gone.hmp\" is missing.\nPlease reinstall Tolvash."},
      {"whole.hmp cut.hmp", "The game's data file \"cut.hmp\" is damaged.\nPlease reinstall Tolvash."},
  };
  for (const auto& c : cases) {
    TPlatform::SetConfig(TPlatform::kRequiredArchives, c.required);
    EXPECT_STREQ(CheckRequiredArchives().c_str(), c.told) << c.required;
  }
}

// The settings are read before this check: a required one that has no value names the settings file,
// and why it gave none.
// A launcher's low soft limit is no fault where the hard limit leaves room: the game takes what it needs.
TEST(OpenFilesTest, ASoftLimitTooLowIsRaisedAsFarAsTheHardLimitAllows) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  // The soft limit cannot go above the hard one, so with less than 64 there the expected value
  // could not be reached.
  if (before.rlim_max < 64) GTEST_SKIP() << "the hard limit leaves no room";
  rlimit low = before;
  low.rlim_cur = 5;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const str told = CheckOpenFiles();
  rlimit after{};
  getrlimit(RLIMIT_NOFILE, &after);
  // Restored before the expectations, so that neither their output nor a later test runs under the
  // changed limit. This works because only the soft limit was altered.
  setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_STREQ(told.c_str(), "");
  EXPECT_EQ(after.rlim_cur, rlim_t(64));
  EXPECT_EQ(after.rlim_max, before.rlim_max);
}

TEST(RequiredSettingsTest, ThePlayerIsToldWhyTheSettingsFileGaveNoRequiredSetting) {
  SavedConfig config;
  FileSandbox files;
  EXPECT_STREQ(CheckRequiredSettings().c_str(), "");
  TPlatform::SetConfig(TPlatform::kRequiredSettings, " encryptionkey ");
  files.Rescan();
  EXPECT_STREQ(CheckRequiredSettings().c_str(),
               "The game's data file \"settings.xml\" is missing.\nPlease reinstall Tolvash.");
  files.Write("assets/settings.xml", "<settings><gamename>cut sho");
  files.Rescan();
  EXPECT_STREQ(CheckRequiredSettings().c_str(),
               "The game's data file \"settings.xml\" is damaged.\nPlease reinstall Tolvash.");
  // With mode 0 the file exists but cannot be opened, which has its own message, apart from
  // missing and damaged.
  if (geteuid() != 0) {  // root reads anything
    chmod(files.Assets("settings.xml").c_str(), 0);
    EXPECT_STREQ(CheckRequiredSettings().c_str(),
                 "The game's data file \"settings.xml\" cannot be read.\nPlease reinstall Tolvash.");
  }
  // The file is still as bad as before, yet the check passes: its state matters only while a
  // required setting has no value.
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "aKey");
  EXPECT_STREQ(CheckRequiredSettings().c_str(), "");
}

// A settings file however wrong costs no player. A start with it ends before the game, the player told
// the settings file is damaged, and no file of the saved games is written, twice in a row; the right
// settings file then finds every player.
TEST_F(EngineEntryTest, NoSettingsFileHoweverWrongCostsAPlayer) {
  const std::string key = "q7Ww3nPzkAAA";
  const std::string right = "<settings><encryptionkey>" + key + "</encryptionkey></settings>";
  {
    TPlatform::SetConfig(TPlatform::kEncryptionKey, key.c_str());
    TPrefs prefs(true);
    // The current number of users is the index of the next new one, so the three names land at 0,
    // 1 and 2.
    for (const char* name : {"Ada", "Bo", "Cy"}) prefs.SetStr("name", name, prefs.GetNumUsers(), false);
    ASSERT_TRUE(prefs.Save());
  }
  const std::string file = ReadWholeFile(mFiles.User("prefs.dat"));
  const std::string backup = ReadWholeFile(mFiles.User("prefs.dat.bak"));
  // The saves were written to the sandbox's own user folder; they are copied to the folder the
  // engine derives from XDG_DATA_HOME.
  mFiles.Write("xdg-data/Orrindel/Tolvash/prefs.dat", file);
  mFiles.Write("xdg-data/Orrindel/Tolvash/prefs.dat.bak", backup);
  const std::set<std::string> saves = {"prefs.dat", "prefs.dat.bak"};
  // Collects every name that begins with "prefs", so a renamed or additional save file would show
  // up as well as a lost one.
  const auto savesNow = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(User()))
      if (entry.path().filename().string().rfind("prefs", 0) == 0) names.insert(entry.path().filename());
    return names;
  };
  const std::string damaged = "The game's data file \"settings.xml\" is damaged.\nPlease reinstall Tolvash.";
  const struct {
    const char* what;
    std::string settings;
  } cases[] = {
      {"another key", "<settings><encryptionkey>zzqcAgZVjAAA</encryptionkey></settings>"},
      {"a key cut inside its value", "<settings><encryptionkey>" + key.substr(0, 5)},
      {"cut inside the key's closing tag", right.substr(0, right.find("</encryptionkey>") + 6)},
      {"cut inside the last element", right.substr(0, right.size() - 3)},
      {"an empty key", "<settings><encryptionkey></encryptionkey></settings>"},
      {"no key", "<settings><gamename>tolvash</gamename></settings>"},
      {"binary junk", std::string("\x89\0\xFF<\x01settings\x7F>\0\xC3", 13)},
  };
  char program[] = "game";
  char* argv[] = {program, nullptr};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mFiles.Write("assets/settings.xml", c.settings);
    // The second start meets whatever the first one left on disk, so damage that needs two starts
    // to appear is caught too.
    for (int start = 0; start < 2; ++start) {
      TPlatform::SetConfig(TPlatform::kRequiredSettings, TPlatform::kEncryptionKey);
      testing::internal::CaptureStderr();
      auto* platform = new TPlatform(new TPlatformData(1, argv, false));
      EXPECT_STREQ(CheckInstall().c_str(), damaged.c_str());
      // The platform is deleted before the files are compared, so anything written during its
      // teardown would be noticed.
      delete platform;
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(savesNow(), saves);
      EXPECT_EQ(ReadWholeFile(User() + "/prefs.dat"), file);
      EXPECT_EQ(ReadWholeFile(User() + "/prefs.dat.bak"), backup);
    }
  }
  mFiles.Write("assets/settings.xml", right);
  TPlatform::SetConfig(TPlatform::kRequiredSettings, TPlatform::kEncryptionKey);
  std::vector<std::string> names;
  // Starts as true so that the test fails if the lambda does not get as far as reading the saves.
  bool damagedSaves = true;
  Run({}, [&](TPlatform*, const char*) {
    EXPECT_STREQ(CheckInstall().c_str(), "");
    TPrefs prefs(true);
    damagedSaves = prefs.WasDamaged() || prefs.KeyReadsNothing();
    for (int user = 0; user < prefs.GetNumUsers(); ++user)
      names.push_back(prefs.GetStr("name", "", user).c_str());
  });
  EXPECT_FALSE(damagedSaves);
  EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Bo", "Cy"}));
}

// Three objects handed over to the engine each note, from their destructors, which parts can still
// be reached. The expected order is the message listener while the window manager is reachable,
// the task once the manager is gone but sound remains, and the texture refresh listener when the
// platform is gone but the configuration still has its values.
TEST_F(EngineEntryTest, TeardownGoesInOrderAndEmptiesTheConfigurationLast) {
  std::vector<std::string> seen;
  struct Listener : TMessageListener {
    explicit Listener(std::vector<std::string>* seen) : mSeen(seen) {}
    ~Listener() override {
      mSeen->push_back(std::string("message listener, manager ") +
                       (TWindowManager::GetInstance() ? "reachable" : "gone"));
    }
    bool OnMessage(TMessage*) override { return false; }
    std::vector<std::string>* mSeen;
  };
  Run({}, [&](TPlatform* platform, const char*) {
    platform->GetWindowManager()->AdoptMessageListener(new Listener(&seen));
    platform->AdoptTask(new Witness([&] {
      seen.push_back(std::string("task, manager ") + (TWindowManager::GetInstance() ? "reachable" : "gone") +
                     ", sound " + (TPlatform::GetInstance()->GetSoundManager() ? "there" : "gone"));
    }));
    platform->AdoptTextureRefreshListener(new Witness([&] {
      seen.push_back(std::string("listener, platform ") + (TPlatform::GetInstance() ? "there" : "gone") +
                     ", game name " + Config("gamename"));
    }));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"message listener, manager reachable",
                                            "task, manager gone, sound there",
                                            "listener, platform gone, game name tolvash"}));
}

// A window that cannot be opened ends the game as a failure, with a message, never as a game that ended
// well. No display at all: nothing can show the message box either, which only writes the message.
TEST_F(EngineEntryTest, AWindowThatCannotBeOpenedEndsTheGameWithAFailure) {
  SetEnvironment("SDL_VIDEODRIVER", "none");
  const char* display = std::getenv("DISPLAY");
  // Copied before unsetenv, which may invalidate the pointer. TearDown restores only what went
  // through SetEnvironment, so DISPLAY is put back by hand below.
  const std::string savedDisplay = display ? display : "";
  unsetenv("DISPLAY");
  bool quits = false;
  const int status = Run({}, [&](TPlatform* platform, const char*) {
    platform->SetDisplay(800, 600, false);
    // Read during the run, since no platform exists after it. The lambda returns normally, so the
    // exit status of 1 comes from the failed window alone.
    quits = platform->IsQuitRequested();
  });
  if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
  EXPECT_TRUE(quits);
  EXPECT_EQ(status, 1);
  EXPECT_NE(std::string(TPlatform::GetExitError().c_str()).find("window could not be opened"),
            std::string::npos);
}

}  // namespace
