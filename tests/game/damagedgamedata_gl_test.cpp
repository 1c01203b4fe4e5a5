// The real game started as a player starts it, on a copy of its data folder with an archive missing or
// damaged.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/buildinfo.h"
#include "core/littleendian.h"
#include "file/file.h"
#include "game/shell/gamemain.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "support/documents.h"
#include "support/gltestdisplay.h"
#include "support/prefssandbox.h"
#include "support/savedconfig.h"
#include "support/tempdir.h"
#include "support/xdisplay.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuiltAssets = fs::path(HM_BUILD_DIR) / "assets";

// The game's archives as the build packed them.
std::set<std::string> BuiltArchives() {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kBuiltAssets)) {
    if (entry.path().extension() == ".hmp") names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(GameDataArchivesTest, TheGameRequiresEveryArchiveTheBuildPacks) {
  SavedConfig config;
  BrightfoldInit();
  std::istringstream required(TPlatform::GetConfig(TPlatform::kRequiredArchives, str()).c_str());
  std::set<std::string> names;
  for (std::string name; required >> name;) names.insert(name);
  EXPECT_EQ(names, BuiltArchives());
  EXPECT_EQ(names.count("data.hmp"), 1u);
}

// How a case answers the message box: the Return key, the box's close button, or a signal to the game.
// A game started with SIGINT ignored (a background job) gets one before the Return key.
struct Answer {
  bool close = false;
  int signal = 0;
  bool interruptIgnored = false;
};

// The program and its data folder laid out as installed: bin/game beside assets/, which holds the built
// data but for what a case changes. The program finds the folder beside its own.
class GLDamagedGameDataTest : public testing::Test {
 protected:
  struct Ending {
    bool boxShown = false;
    bool boxGone = false;  // no box is left once the game has ended
    int status = -1;       // the exit status, -1 when the game did not end by itself
    // Where the box lay on the screen.
    int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    std::string log;
  };

  // The saved games go to a folder of the case's own.
  void SetUp() override {
    fs::create_directories(Program().parent_path());
    fs::copy_file(fs::path(HM_BUILD_DIR) / "game" / "game", Program());
    const char* data = std::getenv("XDG_DATA_HOME");
    mSavedDataHome = data ? data : "";
    setenv("XDG_DATA_HOME", (mInstall.path() + "/data").c_str(), 1);
  }
  void TearDown() override {
    if (mSavedDataHome.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", mSavedDataHome.c_str(), 1);
  }

  fs::path Program() const { return fs::path(mInstall.path()) / "bin" / "game"; }
  fs::path Assets() const { return fs::path(mInstall.path()) / "assets"; }

  // A fresh data folder: links to the built files, then the case's change.
  void LayOutAssets() const {
    fs::remove_all(Assets());
    fs::create_directories(Assets());
    for (const fs::directory_entry& entry : fs::directory_iterator(kBuiltAssets))
      fs::create_symlink(entry.path(), Assets() / entry.path().filename());
  }

  // Starts the game, waits for its message box (once the log tells of it: the game's own window has the
  // same title and has gone by then), keeps a screenshot of it and answers it; then waits for the game to
  // end and for no box to be left. Each wait gives up after four minutes, ending the game.
  Ending Run(const std::string& screenshot, Answer answer = Answer()) const {
    Ending ending;
    const std::string logPath = mInstall.path() + "/game.log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::string program = Program().string(), windowed = "--windowed";
    char* argv[] = {program.data(), windowed.data(), nullptr};
    pid_t pid = 0;
    // A spawn can only reset handlers: the game inherits an ignored SIGINT from the test, for that moment.
    struct sigaction ignore {};
    struct sigaction former {};
    ignore.sa_handler = SIG_IGN;
    if (answer.interruptIgnored) sigaction(SIGINT, &ignore, &former);
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv, environ);
    if (answer.interruptIgnored) sigaction(SIGINT, &former, nullptr);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return ending;
    }
    // Every box the game shows says what to reinstall.
    const std::string boxTold = std::string("reinstall ") + buildinfo::kProductName;
    XDisplay display;
    EXPECT_TRUE(display.IsOpen());
    int status = 0;
    bool ended = false;
    for (int poll = 0; poll < 4800 && !ended && display.IsOpen(); ++poll) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (ended || ending.boxShown || ReadWholeFile(logPath).find(boxTold) == std::string::npos) {
        usleep(50000);
        continue;
      }
      const unsigned long box = display.FindWindow(buildinfo::kProductName);
      int width = 0;
      const std::vector<TColor32> pixels = box ? display.Pixels(box, &width) : std::vector<TColor32>();
      // Drawn once it holds more than its background.
      if (std::any_of(pixels.begin(), pixels.end(),
                      [&](TColor32 c) { return c.Word() != pixels[0].Word(); })) {
        WriteScreenshotPixels(screenshot, width, pixels);
        const TRect place = display.ScreenRect(box);
        EXPECT_FALSE(place.IsEmpty());
        ending.boxLeft = place.left;
        ending.boxTop = place.top;
        ending.boxRight = place.right;
        ending.boxBottom = place.bottom;
        if (answer.interruptIgnored) kill(pid, SIGINT);
        if (answer.signal)
          kill(pid, answer.signal);
        else if (answer.close)
          display.Close(box);
        else
          display.PressKey(box, "Return");
        ending.boxShown = true;
      }
      usleep(50000);
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (ended && WIFEXITED(status)) ending.status = WEXITSTATUS(status);
    for (int poll = 0; poll < 4800 && !ending.boxGone && display.IsOpen(); ++poll) {
      ending.boxGone = display.FindWindow(buildinfo::kProductName) == 0;
      if (!ending.boxGone) usleep(50000);
    }
    ending.log = ReadWholeFile(logPath);
    return ending;
  }

  // Three players of the game's own installation, saved under its key into the folder: the file and its
  // backup. The file's bytes.
  static std::string WriteGamePlayers(const fs::path& folder) {
    SavedConfig config;
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    const str userDir = TFile::mUserDir;
    TFile::ShutDownFileSystem();
    TFile::mUserDir = folder.string().c_str();
    {
      TPrefs prefs(true);
      for (const char* name : {"Ada", "Bo", "Cy"}) prefs.SetStr("name", name, prefs.GetNumUsers(), false);
      EXPECT_TRUE(prefs.Save());
    }
    TFile::ShutDownFileSystem();
    TFile::mUserDir = userDir;
    fs::remove(folder / "prefs.dat.bak");
    return ReadWholeFile((folder / "prefs.dat").string());
  }

  // The file's bytes with every enciphered record damaged.
  static std::string DamageEveryRecord(std::string bytes) {
    for (size_t at = 0; at < bytes.size(); at += 8 + hmReadU32LE(bytes.data() + at + 4))
      if (bytes.compare(at, 4, "USER") != 0) bytes[at + 8] ^= 0x40;
    return bytes;
  }

  TempDir mInstall;
  std::string mSavedDataHome;
};

// An archive or the settings file missing or damaged: the start ends with a message box naming it, and
// the saved games are left as they are (without the settings' preference key they cannot be read; with a
// key that deciphers none of them, they were not written under it).
TEST_F(GLDamagedGameDataTest, AMissingOrDamagedDataFileEndsTheStartWithAMessageBoxNamingIt) {
  const std::string settings = ReadWholeFile((kBuiltAssets / "settings.xml").string());
  const str key = GamePreferenceKey();
  const size_t keyAt = settings.find(key.c_str());
  ASSERT_NE(keyAt, std::string::npos);
  const struct {
    const char* what;
    const char* file;
    size_t keep;          // bytes of the built file the copy keeps; none: the file is missing
    std::string content;  // or this in its place
    const char* fault;
  } cases[] = {
      {"data_missing", "data.hmp", 0, "", "is missing"},
      {"graphics_missing", "graphics.hmp", 0, "", "is missing"},
      {"data_truncated", "data.hmp", 300000, "", "is damaged"},
      {"settings_missing", "settings.xml", 0, "", "is missing"},
      {"settings_truncated", "settings.xml", 150, "", "is damaged"},
      {"settings_cut_in_key", "settings.xml", keyAt + 5, "", "is damaged"},
      {"settings_other_key", "settings.xml", 0,
       settings.substr(0, keyAt) + "zzqcAgZVjAAA" + settings.substr(keyAt + key.length()), "is damaged"},
  };
  const fs::path saves = fs::path(mInstall.path()) / "data" / "Orrindel" / "Tolvash";
  const std::string players = WriteGamePlayers(saves);
  for (const auto& c : cases) {
    LayOutAssets();
    fs::remove(Assets() / c.file);
    if (c.keep) {
      const std::string bytes = ReadWholeFile((kBuiltAssets / c.file).string());
      ASSERT_LT(c.keep, bytes.size());
      std::ofstream(Assets() / c.file, std::ios::binary) << bytes.substr(0, c.keep);
    }
    if (!c.content.empty()) std::ofstream(Assets() / c.file, std::ios::binary) << c.content;
    const Ending ending = Run(std::string("damagedgamedata_") + c.what);
    EXPECT_TRUE(ending.boxShown) << c.what;
    EXPECT_EQ(ending.status, 1) << c.what;
    const std::string message =
        std::string("The game's data file \"") + c.file + "\" " + c.fault + ".\nPlease reinstall Tolvash.";
    EXPECT_NE(ending.log.find(message), std::string::npos) << c.what << ":\n" << ending.log;
    EXPECT_EQ(ReadWholeFile((saves / "prefs.dat").string()), players) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1) << c.what;
  }
}

// Saved games the game's key reads nothing of, with nothing to show them whole: every enciphered record
// of the file damaged, or a legacy file damaged in its first block. Either the install or the saves may be
// damaged: the start ends with a message box that names the saves' folder and says what to do, and no
// file of the saved games is touched.
TEST_F(GLDamagedGameDataTest, SavedGamesTheKeyReadsNothingOfEndTheStartWithAMessageBoxNamingTheirFolder) {
  const fs::path saves = fs::path(mInstall.path()) / "data" / "Orrindel" / "Tolvash";
  const std::string everyRecord = DamageEveryRecord(WriteGamePlayers(saves));
  std::string legacy = MakeLegacyPrefsFile(GamePreferenceKey().c_str(), MakeLegacyPrefsDocument(2, 3));
  const size_t data = legacy.find("data=\"") + 6;
  legacy[data + 2] = legacy[data + 2] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"every_record_damaged", everyRecord},
      {"legacy_first_block_damaged", legacy},
  };
  LayOutAssets();
  for (const auto& c : cases) {
    fs::remove_all(saves);
    fs::create_directories(saves);
    std::ofstream(saves / "prefs.dat", std::ios::binary) << c.file;
    const Ending ending = Run(std::string("unreadablesaves_") + c.what);
    EXPECT_TRUE(ending.boxShown) << c.what;
    EXPECT_EQ(ending.status, 1) << c.what;
    const std::string message = "The saved games in the folder\n" + saves.string() +
                                "\ncannot be read with this installation's key: either the installation or "
                                "the saved games are damaged. Nothing was changed.";
    EXPECT_NE(ending.log.find(message), std::string::npos) << c.what << ":\n" << ending.log;
    EXPECT_NE(ending.log.find("reinstall Tolvash"), std::string::npos) << c.what;
    EXPECT_EQ(ReadWholeFile((saves / "prefs.dat").string()), c.file) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1) << c.what;
  }
}

// The saved games in a folder of over 300 characters without a blank: the message box wraps the folder
// to its width, and the whole box, its button with it, lies on the screen.
TEST_F(GLDamagedGameDataTest, AMessageBoxNamingALongFolderFitsTheScreen) {
  std::string home = mInstall.path() + "/data";
  while (home.size() < 300) home += "/a_folder_name_that_goes_on_and_on_without_a_blank";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  const fs::path saves = fs::path(home) / "Orrindel" / "Tolvash";
  const std::string damaged = DamageEveryRecord(WriteGamePlayers(saves));
  std::ofstream(saves / "prefs.dat", std::ios::binary) << damaged;
  LayOutAssets();
  const Ending ending = Run("unreadablesaves_long_folder");
  EXPECT_TRUE(ending.boxShown);
  EXPECT_EQ(ending.status, 1);
  EXPECT_NE(ending.log.find("The saved games in the folder\n" + saves.string() + "\n"), std::string::npos)
      << ending.log;
  int screenWidth = 0, screenHeight = 0;
  XDisplay().ScreenSize(&screenWidth, &screenHeight);
  EXPECT_GE(ending.boxLeft, 0);
  EXPECT_GE(ending.boxTop, 0);
  EXPECT_LE(ending.boxRight, screenWidth);
  EXPECT_LE(ending.boxBottom, screenHeight);
  EXPECT_GT(ending.boxRight, ending.boxLeft);
  EXPECT_EQ(ReadWholeFile((saves / "prefs.dat").string()), damaged);
}

// A main menu that fails each time it is built: the game closes its window, then a message box names
// the screen file and its error, and once it is answered or closed the game ends with a failure status.
// A quit signal while a message box is up (this one, or a damaged install's) ends the game as well, and
// takes the box away; an ignored SIGINT stays ignored.
TEST_F(GLDamagedGameDataTest, AMainMenuThatAlwaysFailsEndsTheGameWithAMessageBoxNamingIt) {
  const std::string menuFails =
      "scripts/menu.lua could not be built: assets/scripts/menu.lua:1: no menu today";
  const struct {
    const char* what;
    const char* menu;  // the loose screen file in place of the game's main menu; null: data.hmp missing
    Answer answer;
    std::string message;
  } cases[] = {
      {"menu_fails", "error('no menu today')", {}, menuFails},
      {"menu_fails_closed", "error('no menu today')", {true, 0}, menuFails},
      {"menu_fails_sigterm", "error('no menu today')", {false, SIGTERM}, menuFails},
      {"menu_fails_sigint", "error('no menu today')", {false, SIGINT}, menuFails},
      {"menu_fails_sigint_ignored", "error('no menu today')", {false, 0, true}, menuFails},
      {"data_missing_sigterm", nullptr, {false, SIGTERM}, "The game's data file \"data.hmp\" is missing."},
  };
  for (const auto& c : cases) {
    LayOutAssets();
    if (c.menu) {
      fs::create_directories(Assets() / "scripts");
      std::ofstream(Assets() / "scripts" / "menu.lua") << c.menu;
    } else {
      fs::remove(Assets() / "data.hmp");
    }
    const Ending ending = Run(std::string("brokenmenu_") + c.what, c.answer);
    EXPECT_TRUE(ending.boxShown) << c.what << ":\n" << ending.log;
    EXPECT_EQ(ending.status, 1) << c.what << ":\n" << ending.log;
    EXPECT_TRUE(ending.boxGone) << c.what;
    EXPECT_NE(ending.log.find(c.message + "\nPlease reinstall Tolvash."), std::string::npos)
        << c.what << ":\n"
        << ending.log;
    EXPECT_EQ(ending.log.find("The message box was taken away") != std::string::npos, c.answer.signal != 0)
        << c.what << ":\n"
        << ending.log;
  }
}

}  // namespace
