// The real game started by a launcher that blocks signals and execs it: the signals the engine handles
// reach the threads that take them, so the script watch stops a screen that runs for ever, the game
// reaches its menu and a quit signal ends it with its normal close. The threads that must not take the
// process's signals block them still, as does every thread the signals the engine leaves alone, and an
// ignored SIGINT stays ignored.
#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/casename.h"
#include "support/gameprocess.h"
#include "support/tempdir.h"

namespace {

struct Launcher {
  const char* name;
  bool everySignal;  // else the real-time signals and the quit signals
  bool interruptIgnored;
  int quit;  // the signal that ends the game
};

void PrintTo(const Launcher& launcher, std::ostream* out) {
  *out << launcher.name;
}

const Launcher kLaunchers[] = {
    {"every signal blocked", true, false, SIGTERM},
    {"the real-time and quit signals blocked", false, false, SIGINT},
    {"every signal blocked and SIGINT ignored", true, true, SIGTERM},
};

sigset_t BlockedBy(const Launcher& launcher) {
  sigset_t blocked;
  sigemptyset(&blocked);
  if (launcher.everySignal) sigfillset(&blocked);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&blocked, signal);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  return blocked;
}

constexpr char kMenuReached[] = "blocked signals test: at the menu";

// A field of a status file of /proc that holds a set of signals, bit n - 1 for signal n.
uint64_t SignalField(const std::string& status, const char* field) {
  std::ifstream lines(status);
  for (std::string name; lines >> name;) {
    if (name == field) {
      std::string mask;
      lines >> mask;
      return std::stoull(mask, nullptr, 16);
    }
  }
  ADD_FAILURE() << "no " << field << " in " << status;
  return 0;
}

bool HasSignal(uint64_t set, int signal) {
  return (set >> (signal - 1)) & 1;
}

// A thread of the game: its name, whether it is the main thread, and the signals it blocks.
struct GameThread {
  std::string name;
  bool main;
  uint64_t blocked;
};

std::vector<GameThread> ThreadsOfGame(pid_t pid) {
  std::vector<GameThread> threads;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (!folder) return threads;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    std::string name;
    std::getline(std::ifstream(task + "/comm"), name);
    threads.push_back({name, std::stoi(entry->d_name) == pid, SignalField(task + "/status", "SigBlk:")});
  }
  closedir(folder);
  return threads;
}

class GLBlockedSignalsTest : public testing::TestWithParam<Launcher> {};

TEST_P(GLBlockedSignalsTest, TheWatchStopsALoopingScreenAndAQuitSignalEndsTheGame) {
  const Launcher& launcher = GetParam();
  GameProcess game;
  // A first start opens the language screen over the menu.
  game.WriteAsset("scripts/language.lua", "while true do end\n");
  game.WriteAsset("scripts/mainmenu.lua",
                  ReadWholeFile(std::string(HM_SOURCE_DIR) + "/assets/scripts/mainmenu.lua") + "\n_ALERT('" +
                      kMenuReached + "')\n");
  game.InheritSignals(BlockedBy(launcher), launcher.interruptIgnored);
  // Read through pipes, so that the game's output has a writer thread of its own.
  ASSERT_TRUE(game.Start(GameProcess::Reader::kPipeReadSlowly, GameProcess::Reader::kPipeReadSlowly));
  ASSERT_TRUE(game.Logged(kMenuReached, 240)) << game.Log();
  EXPECT_TRUE(game.Logged("language.lua:1: stopped after running for", 240)) << game.Log();

  const std::string status = "/proc/" + std::to_string(game.Pid()) + "/status";
  EXPECT_EQ(HasSignal(SignalField(status, "SigIgn:"), SIGINT), launcher.interruptIgnored);
  EXPECT_EQ(HasSignal(SignalField(status, "SigCgt:"), SIGINT), !launcher.interruptIgnored);
  EXPECT_TRUE(HasSignal(SignalField(status, "SigCgt:"), SIGTERM));
  std::vector<std::string> apart;
  for (const GameThread& thread : ThreadsOfGame(game.Pid())) {
    SCOPED_TRACE(thread.name);
    if (thread.main) {
      EXPECT_FALSE(HasSignal(thread.blocked, SIGTERM));
      if (!launcher.interruptIgnored) {
        EXPECT_FALSE(HasSignal(thread.blocked, SIGINT));
      }
      EXPECT_TRUE(HasSignal(thread.blocked, SIGRTMAX));
      EXPECT_EQ(HasSignal(thread.blocked, SIGHUP), launcher.everySignal);
    } else if (thread.name == "game output" || thread.name == "script watch" ||
               thread.name == "close watch") {
      apart.push_back(thread.name);
      EXPECT_TRUE(HasSignal(thread.blocked, SIGINT));
      EXPECT_TRUE(HasSignal(thread.blocked, SIGTERM));
    }
  }
  EXPECT_EQ(apart.size(), 3u);

  kill(game.Pid(), launcher.quit);
  EXPECT_TRUE(game.WaitForEnd(240)) << game.Log();
  EXPECT_EQ(game.Reap(), 0) << game.Log();
}

INSTANTIATE_TEST_SUITE_P(GLLaunchers, GLBlockedSignalsTest, testing::ValuesIn(kLaunchers), NameOfCase());

}  // namespace
