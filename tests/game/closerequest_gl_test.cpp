// The real game asked to close at each step of its start (a quit signal, or the window's close button):
// whatever run of its screens the request falls in, the game ends as a game closed at its menu does, with
// status 0, no message box and its saves whole. A run stopped because the game is closing is no failure
// of the screen flow: nothing is started again and nothing is told.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "file/file.h"
#include "game/shell/efigsbox.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "support/casename.h"
#include "support/gameprocess.h"
#include "support/imagefiles.h"
#include "support/prefssandbox.h"
#include "support/savedconfig.h"
#include "support/tempdir.h"
#include "support/xdisplay.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The saved games the game starts with.
enum class Saves {
  kNone,            // a first start: the language box opens over the menu
  kLanguageChosen,  // no player yet: the first Play opens the player choice
  kPlayers,         // two players, the first current, who has beaten the first level
};

// How the game is asked to close.
enum class Ask { kTerminate, kInterrupt, kCloseButton };

// Where the game is held (SIGSTOP) while it is asked to close, so that the request falls in a step that
// would take a while: none (the request comes as the log tells the step), in the engine's work of
// building a screen once it has worked a little at it (its pictures decoding ahead on other threads
// meanwhile), or in the decode of the window's first picture, before the window shows.
enum class Hold { kNone, kInTheBuild, kInTheFirstPicture };

const char* AskName(Ask ask) {
  switch (ask) {
    case Ask::kTerminate:
      return "SIGTERM";
    case Ask::kInterrupt:
      return "SIGINT";
    case Ask::kCloseButton:
      return "the close button";
  }
  return "";
}

constexpr const char* kPlayerNames[] = {"Ada", "Bo"};
constexpr int kLevelsBeaten = 1;  // the next level has no story scene and no kitchen preparation

// A step of the start, and what the test puts into the game's data to reach it: the request comes as the
// log tells the step.
struct Step {
  const char* name;
  Saves saves;
  // A screen file that tells the step as it starts to be built (null: none).
  const char* screen;
  // The screen file then works a second in Lua, so that the request falls in its run; without, it falls
  // in the engine's work of building the screen.
  bool works;
  // What the main menu, once built, queues for the flow to do as a player would click it (null: nothing).
  const char* menuCommand;
  // The main menu tells the step once built, after the player muted the sound (a setting written).
  bool atMenu;
  // Where the request falls, which it cuts short: the game ends within kQuickEnd of its processor time.
  Hold hold;
};

// The most processor time a held game takes to end after it is asked to close, all its threads: what its
// close takes (saves written, windows and sounds let go) and a few ms of the step it was held in.
constexpr double kQuickEnd = 0.2;
// How much of its processor time the game has worked at the screen's build when it is held: the engine
// builds its windows, and decodes its pictures ahead on threads of their own.
constexpr double kIntoTheBuild = 0.05;

const Step kSteps[] = {
    {"before the window", Saves::kNone, nullptr, false, nullptr, false, Hold::kNone},
    {"the first picture decodes", Saves::kNone, nullptr, false, nullptr, false, Hold::kInTheFirstPicture},
    {"the loading screen", Saves::kNone, "scripts/looks.lua", true, nullptr, false, Hold::kNone},
    {"the language box opens", Saves::kNone, "scripts/language.lua", true, nullptr, false, Hold::kNone},
    {"the player choice opens for a first player", Saves::kLanguageChosen, "scripts/chooseplayer.lua", true,
     "PlayGame()", false, Hold::kNone},
    {"the player choice opens", Saves::kPlayers, "scripts/chooseplayer.lua", true, "OpenPlayers()", false,
     Hold::kNone},
    {"the main menu", Saves::kPlayers, nullptr, false, nullptr, true, Hold::kNone},
    {"a level loads", Saves::kPlayers, "scripts/tolvash.lua", false, "PlayGame()", false, Hold::kInTheBuild},
};

// The window's first picture, as the game names it, and one that takes a while to decode: as large as a
// picture for the window may be, with 16 bits a channel, interlaced and gamma-corrected, each of which
// adds to the work of every row.
constexpr char kFirstPicture[] = "loading/background.png";
std::string SlowFirstPicture() {
  PngSpec spec;
  spec.width = spec.height = 1024;
  spec.bitDepth = 16;
  spec.interlaced = true;
  spec.gamma = 0.45455;
  uint32_t noise = 1;
  for (int y = 0; y < spec.height; ++y) {
    std::vector<uint8_t> row(size_t(spec.width) * 8);
    for (uint8_t& sample : row) sample = uint8_t((noise = noise * 1664525u + 1013904223u) >> 24);
    spec.rows.push_back(std::move(row));
  }
  return EncodePng(spec);
}

struct Case {
  std::string name;
  Step step;
  Ask ask;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Step& step : kSteps) {
    for (Ask ask : {Ask::kTerminate, Ask::kInterrupt, Ask::kCloseButton}) {
      // Before the window there is no close button.
      if (ask == Ask::kCloseButton && !step.screen && !step.atMenu) continue;
      cases.push_back({std::string(step.name) + " " + AskName(ask), step, ask});
    }
  }
  return cases;
}

std::string Told(const Step& step) {
  return std::string("closing test: ") + step.name;
}

// What a held step's screen file tells once it is built.
std::string ToldBuilt(const Step& step) {
  return Told(step) + ", built";
}

std::string SourceScript(const std::string& name) {
  return ReadWholeFile(std::string(HM_SOURCE_DIR) + "/assets/" + name);
}

// Runs work with a preference store on the game's saved games in the folder, under the game's key; the
// configuration and the file layer are put back after.
template <class Work>
void WithSaves(const std::string& folder, bool canSave, Work work) {
  const SavedConfig config;
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  const str userDir = TFile::mUserDir;
  TFile::mUserDir = folder.c_str();
  {
    TPrefs prefs(canSave);
    work(prefs);
  }
  TFile::ShutDownFileSystem();
  TFile::mUserDir = userDir;
}

void WriteSaves(const std::string& folder, Saves saves) {
  if (saves == Saves::kNone) return;
  fs::create_directories(folder);
  WithSaves(folder, true, [saves](TPrefs& prefs) {
    if (saves == Saves::kPlayers) {
      int user = 0;
      for (const char* name : kPlayerNames) {
        prefs.SetStr(TSettings::kNameKey, name, user, false);
        prefs.SetStr("kx_portalkey", TSettings::PORTAL_KEY, user, false);
        prefs.SetStr("efigs_language", "en", user, false);
        prefs.SetInt("kx_levelsbeat", kLevelsBeaten, user, false);
        ++user;
      }
    }
    prefs.SetInt(EFIGSBox::kChosenLanguageKey, 1, -1, false);
    prefs.SetInt("curuser", saves == Saves::kPlayers ? 0 : -1, -1, true);
  });
}

// Tells when the game has read a file of its data: it closes the file once read.
class FileRead {
 public:
  explicit FileRead(const std::string& path) : mWatch(inotify_init1(IN_CLOEXEC)) {
    if (mWatch >= 0 && inotify_add_watch(mWatch, path.c_str(), IN_CLOSE_NOWRITE) < 0) {
      close(mWatch);
      mWatch = -1;
    }
  }
  ~FileRead() {
    if (mWatch >= 0) close(mWatch);
  }
  FileRead(const FileRead&) = delete;
  FileRead& operator=(const FileRead&) = delete;

  bool IsWatched() const { return mWatch >= 0; }
  // Waits until the file has been read, at most the given time; whether it was.
  bool Wait(int seconds) const {
    pollfd read{mWatch, POLLIN, 0};
    return poll(&read, 1, seconds * 1000) == 1;
  }

 private:
  int mWatch;
};

class GLCloseRequestTest : public testing::TestWithParam<Case> {
 protected:
  // The game's data with the step's screens told and reached.
  void LayOutStep(const Step& step) {
    if (step.screen) {
      const std::string work = step.works ? "local workUntil = GetTimer() + 1000\n"
                                            "while GetTimer() < workUntil do for i = 1, 1000 do end end\n"
                                          : "";
      const std::string built = step.hold == Hold::kInTheBuild ? "\n_ALERT('" + ToldBuilt(step) + "')\n" : "";
      mGame.WriteAsset(step.screen,
                       "_ALERT('" + Told(step) + "')\n" + work + SourceScript(step.screen) + built);
    }
    if (step.menuCommand || step.atMenu) {
      std::string menu = SourceScript("scripts/mainmenu.lua");
      // The menu is built again when the player or the language changes: what it does happens once.
      if (step.menuCommand) {
        menu += std::string(
                    "\nif not closingTestQueued then closingTestQueued = true; "
                    "table.insert(gCommandQueue, function() ") +
                step.menuCommand + " end) end\n";
      }
      if (step.atMenu)
        menu += "\nif not closingTestMuted then closingTestMuted = true; ToggleSoundMute() end\n_ALERT('" +
                Told(step) + "')\n";
      mGame.WriteAsset("scripts/mainmenu.lua", menu);
    }
    if (step.hold == Hold::kInTheFirstPicture) mGame.WriteAsset(kFirstPicture, SlowFirstPicture());
    WriteSaves(mGame.SaveFolder(), step.saves);
  }

  // The request.
  void AskToClose(Ask ask) {
    if (ask == Ask::kCloseButton) {
      const std::vector<unsigned long> windows = mDisplay.WindowsOfOnceShown(mGame.Pid());
      ASSERT_EQ(windows.size(), 1u) << "the game has no window to close";
      mDisplay.Close(windows.front());
    } else {
      kill(mGame.Pid(), ask == Ask::kTerminate ? SIGTERM : SIGINT);
    }
  }

  // Holds the game (SIGSTOP) once it has worked kIntoTheBuild at building the step's screen, which it
  // tells as the build starts; whether it is held before the build ended. Looked at often: the whole
  // build takes a few tenths of a second of its processor time.
  bool HoldInTheBuild(const Step& step) {
    constexpr int kPolls = 4 * 60 * 1000;
    int poll = 0;
    while (++poll < kPolls && mGame.Log().find(Told(step)) == std::string::npos && !mGame.HasEnded())
      usleep(1000);
    const double start = mGame.ProcessorSeconds();
    while (++poll < kPolls && mGame.ProcessorSeconds() < start + kIntoTheBuild &&
           mGame.Log().find(ToldBuilt(step)) == std::string::npos && !mGame.HasEnded())
      usleep(1000);
    return Held() && mGame.Log().find(ToldBuilt(step)) == std::string::npos;
  }

  // Holds the game as soon as it has read the file of its window's first picture, which it decodes next;
  // whether it is held before its window shows.
  bool HoldInTheFirstPicture(const FileRead& picture) {
    return picture.Wait(4 * 60) && Held() && mDisplay.WindowsOf(mGame.Pid()).empty();
  }

  // Stops the game where it is; whether it stopped (rather than ended).
  bool Held() {
    kill(mGame.Pid(), SIGSTOP);
    siginfo_t held{};
    waitid(P_PID, id_t(mGame.Pid()), &held, WSTOPPED | WEXITED | WNOWAIT);
    return held.si_code == CLD_STOPPED;
  }

  // Waits for the game to end by itself, at most four minutes however slow the machine; whether it did.
  // A message box, which the game would wait for, is shown from a process of its own.
  bool WaitForEnd() {
    for (int poll = 0; poll < 4 * 60 * 10 && !mGame.HasEnded(); ++poll) {
      mBoxShown = !mGame.Children().empty();
      if (mBoxShown) return false;
      usleep(100000);
    }
    return mGame.HasEnded();
  }

  void ExpectTheSavesWhole(const Step& step) {
    EXPECT_FALSE(fs::exists(mGame.SaveFolder() + "/prefs.dat.damaged"));
    WithSaves(mGame.SaveFolder(), false, [&](const TPrefs& prefs) {
      EXPECT_FALSE(prefs.WasDamaged());
      if (step.saves == Saves::kNone) return;
      EXPECT_EQ(prefs.GetInt(EFIGSBox::kChosenLanguageKey, 0, -1), 1);
      if (step.saves == Saves::kLanguageChosen) {
        EXPECT_EQ(prefs.GetNumUsers(), 0);
        return;
      }
      ASSERT_EQ(prefs.GetNumUsers(), 2);
      for (int user = 0; user < 2; ++user) {
        EXPECT_STREQ(prefs.GetStr(TSettings::kNameKey, "", user).c_str(), kPlayerNames[user]);
        EXPECT_EQ(prefs.GetInt("kx_levelsbeat", -1, user), kLevelsBeaten);
      }
      // What the player set just before is kept.
      EXPECT_EQ(prefs.GetInt(TSettings::kSoundOffKey, 0, 0), step.atMenu ? 1 : 0);
    });
  }

  GameProcess mGame;
  XDisplay mDisplay;
  bool mBoxShown = false;
};

TEST_P(GLCloseRequestTest, TheGameEndsWithItsSavesAndNoMessageBox) {
  const Step& step = GetParam().step;
  ASSERT_TRUE(mDisplay.IsOpen());
  LayOutStep(step);
  std::optional<FileRead> pictureRead;
  if (step.hold == Hold::kInTheFirstPicture) {
    pictureRead.emplace(mGame.AssetFile(kFirstPicture));
    ASSERT_TRUE(pictureRead->IsWatched());
  }
  ASSERT_TRUE(mGame.Start());
  if (step.hold == Hold::kInTheBuild) {
    ASSERT_TRUE(HoldInTheBuild(step))
        << "the game built the screen before the test could hold it in the build\n"
        << mGame.Log();
  } else if (step.hold == Hold::kInTheFirstPicture) {
    ASSERT_TRUE(HoldInTheFirstPicture(*pictureRead))
        << "the game showed its window before the test could hold it in the first picture's "
           "decode\n"
        << mGame.Log();
  } else {
    // Before the window: as soon as the platform can hear it.
    ASSERT_TRUE(mGame.Logged(step.screen || step.atMenu ? Told(step) : std::string(", version "), 240))
        << mGame.Log();
  }

  const double processorBefore = mGame.ProcessorSeconds();
  const Clock::time_point asked = Clock::now();
  AskToClose(GetParam().ask);
  if (step.hold != Hold::kNone) kill(mGame.Pid(), SIGCONT);
  const bool ended = WaitForEnd();
  // For the record: the game's own processor time after the request, and how long the machine took.
  const double processor = ended ? mGame.ProcessorSeconds() - processorBefore : 0;
  const double wall = std::chrono::duration<double>(Clock::now() - asked).count();
  const pid_t pid = mGame.Pid();
  const int status = mGame.Reap();
  const std::string log = mGame.Log();
  std::cout << GetParam().name << ": ended " << wall << " s after the request, " << processor
            << " s of the game's processor time\n";

  EXPECT_FALSE(mBoxShown) << log;
  EXPECT_TRUE(ended) << log;
  EXPECT_EQ(status, 0) << log;
  // The flow was neither counted as failed nor started again, and the player was told nothing.
  for (const char* fault : {"starts again", "cannot be shown", "reinstall", "could not be set up"})
    EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
  for (int poll = 0; poll < 600 && !mDisplay.WindowsOf(pid).empty(); ++poll) usleep(100000);
  EXPECT_TRUE(mDisplay.WindowsOf(pid).empty()) << "a window of the game is left";
  ExpectTheSavesWhole(step);
  // A step held was cut short, as quickly by the close button as by a quit signal: each is heard at once,
  // on every thread, the pictures decoding on other threads included.
  if (step.hold == Hold::kInTheBuild) {
    EXPECT_EQ(log.find(ToldBuilt(step)), std::string::npos) << log;
  }
  if (step.hold != Hold::kNone) {
    EXPECT_LE(processor, kQuickEnd) << log;
  }
  // And nothing the closing cut short is told as a failure: a picture's load, a screen file's run.
  for (const char* failure : {"Cannot load", "Failed to run"})
    EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
}

INSTANTIATE_TEST_SUITE_P(GLSteps, GLCloseRequestTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return CaseName(info.param.name.c_str());
                         });

}  // namespace
