// The real game started as a player starts it, with a screen file an attacker put loose in its data
// folder: a run of it that never ends is stopped and the game goes on to its menu, a loop of engine calls
// of any kind is stopped at its line, what the engine holds for it stays bounded, and a quit signal ends
// the game while a run of it is under way.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/buildinfo.h"
#include "support/gltestdisplay.h"
#include "support/tempdir.h"
#include "support/xdisplay.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The language screen, which a first start opens over the menu. Its first run spins fresh coroutines for
// ever, and leaves a command that opens it again a second after the flow is back at the menu, telling
// whether the menu is there; its second run spins string.upper over 16 MB for ever.
const char kHostileLanguageScreen[] = R"lua(
hostileRuns = (hostileRuns or 0) + 1
if hostileRuns == 1 then
  table.insert(gCommandQueue, function()
    Pause(1000)
    _ALERT("back at the menu: " .. tostring(EnableWindow("mainmenu_quit", true)))
    DoModal("scripts/language.lua")
  end)
  local function burn() for i = 1, 9000 do end end
  while true do coroutine.wrap(burn)() end
end
_ALERT("running again")
local s = string.rep("x", 16 * 2^20)
while true do local u = s:upper() end
)lua";

// The processor time a process has taken, all its threads; an ended one that is not reaped yet still
// tells it.
double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The game installed in a folder of its own, its language screen replaced by the script, started for the
// first time (the player's folders are new) with its output in a log.
class HostileGame {
 public:
  explicit HostileGame(const char* languageScreen) : mRoot(mInstall.path()), mLog(mInstall.File("game.log")) {
    const fs::path program = mRoot / "bin" / "game";
    fs::create_directories(program.parent_path());
    fs::copy_file(fs::path(HM_BUILD_DIR) / "game" / "game", program);
    fs::create_directories(mRoot / "assets" / "scripts");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(HM_BUILD_DIR) / "assets"))
      fs::create_symlink(entry.path(), mRoot / "assets" / entry.path().filename());
    mInstall.Write("assets/scripts/language.lua", languageScreen);
    Start(program.string());
  }
  ~HostileGame() {
    if (mPid > 0 && !mReaped) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
  }
  HostileGame(const HostileGame&) = delete;
  HostileGame& operator=(const HostileGame&) = delete;

  pid_t Pid() const { return mPid; }
  std::string Log() const { return ReadWholeFile(mLog); }
  // Waits until the log holds the text, at most the given time; whether it does.
  bool Logged(const char* text, int seconds = 60) const {
    for (int poll = 0; poll < seconds * 20; ++poll) {
      if (Log().find(text) != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  }
  // The most memory the game has held, in MB.
  double PeakMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(mPid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
  }
  // Sends SIGTERM and waits up to a minute for the game to end; its exit status, or -1 when it did not
  // end (it is killed then). The processor time it took from the signal on goes to *seconds.
  int Quit(double* seconds) {
    const double before = ProcessorSeconds(mPid);
    kill(mPid, SIGTERM);
    const auto signalled = Clock::now();
    siginfo_t exited{};
    bool ended = false;
    while (!ended && Clock::now() - signalled < std::chrono::seconds(60)) {
      exited.si_pid = 0;
      ended = waitid(P_PID, id_t(mPid), &exited, WEXITED | WNOHANG | WNOWAIT) == 0 && exited.si_pid == mPid;
      if (!ended) usleep(20000);
    }
    *seconds = ended ? ProcessorSeconds(mPid) - before : 0;  // read before the game is reaped
    if (!ended) kill(mPid, SIGKILL);
    int status = 0;
    waitpid(mPid, &status, 0);
    mReaped = true;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void Start(const std::string& program) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
      const std::string entry = *variable;
      if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0)
        environment.push_back(entry);
    }
    for (const char* folder : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      environment.push_back(std::string(folder) + "=" + mInstall.File(std::string("home/") + folder));
#ifdef __SANITIZE_ADDRESS__
    // Not this test's business: the system's OpenGL driver, unloaded as the game ends, reads as a leak.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, mLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> arguments = {program, "--windowed"};
    const int spawned = posix_spawn(&mPid, arguments[0].c_str(), &files, nullptr, Pointers(arguments).data(),
                                    Pointers(environment).data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      ADD_FAILURE() << "the game did not start";
      mPid = 0;
    }
  }

  TempDir mInstall;
  fs::path mRoot;
  std::string mLog;
  pid_t mPid = 0;
  bool mReaped = false;
};

// Keeps a screenshot of the game's window under the name.
void ExpectTheWindowShowsSomething(const char* screenshot) {
  XDisplay display;
  int width = 0;
  const unsigned long window = display.FindWindow(buildinfo::kProductName);
  const std::vector<TColor32> pixels = window ? display.Pixels(window, &width) : std::vector<TColor32>();
  WriteScreenshotPixels(screenshot, width, pixels);
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](TColor32 c) {
    return c.Word() != pixels[0].Word();
  })) << "the game's window shows nothing";
}

TEST(GLHostileScreenTest, ARunawayScreenIsStoppedAndAQuitSignalEndsTheGameDuringOne) {
  HostileGame game(kHostileLanguageScreen);
  ASSERT_GT(game.Pid(), 0);
  // The first run is stopped, and the flow goes on to the menu.
  EXPECT_TRUE(game.Logged("language.lua:10: stopped after running for"));
  EXPECT_TRUE(game.Logged("back at the menu: true"));
  ExpectTheWindowShowsSomething("hostilescreen_menu");

  // A quit signal during the second run ends the game: within a second of the game's own processor time,
  // however busy the machine keeps it waiting.
  EXPECT_TRUE(game.Logged("running again"));
  usleep(300000);
  double seconds = 0;
  const int status = game.Quit(&seconds);
  const std::string log = game.Log();
  EXPECT_EQ(status, 0) << log;
  EXPECT_LT(seconds, 2.0) << log;
  EXPECT_NE(log.find("stopped: the game is closing"), std::string::npos) << log;
  EXPECT_EQ(log.find("_is_not_found"), std::string::npos) << log;
}

// Loops of engine calls, each a row of the language screen's table (the row's line is its index plus 3),
// run one after another as commands once the flow is at the menu. A screen a loop pushes is its
// hostileModal, popped before the next loop.
struct EngineLoop {
  const char* name;
  const char* call;  // a Lua function, called again and again
  const char* stop;  // what the stop at the call's line says
  int stoppedAt;     // the call stopped, the same on every machine; 0 where it follows the windows the
                     // menu has
};

const EngineLoop kEngineLoops[] = {
    {"full screen on and off", "function() ToggleFullScreen() end", "stopped after asking the engine", 20},
    {"mute, the settings written", "function() ToggleSoundMute() end", "stopped after asking the engine",
     110},
    {"players made and deleted", "function() CreateNewUser('hostile'); DeleteUser(GetNumUsers() - 1) end",
     "stopped after asking the engine", 53},
    {"a screen of texts built and popped",
     "function() local t = {} hostileModal = PushModal('built') for j = 1, 200 do "
     "t[j] = Text { name = 't' .. j, x = 0, y = j, w = 100, h = 20, label = 'x' } end "
     "MakeDialog(t) DoPopModal(hostileModal) end",
     "GenericCreate: the most windows there may be (20000) exist", 0},
    {"windows fitted to their children", "function() DoFitToChildren() end",
     "stopped after asking the engine", 0},
    {"the language loaded", "function() InitializeLanguage() end", "stopped after asking the engine", 106},
    {"messages posted", "function() PostMessage(CreateNamedMessage(3, 'm')) end",
     "PostMessage: 10000 messages wait to be delivered; no more are queued", 10001},
    {"a screen of 200,000 windows",
     "function() hostileModal = PushModal('many') local t = {} for j = 1, 2e5 do t[j] = Window { name = 'w', "
     "w = 10, h = 10 } end MakeDialog(t) end",
     "GenericCreate: the most windows there may be (20000) exist", 1},
};

// The language screen: the table of loops, then the commands that run them in turn, each after a pause
// that lets the game answer, telling the call that was stopped and how long its loop took.
std::string EngineLoopScreen() {
  std::string lua = "hostileCalls = 0\nlocal loops = {\n";
  for (const EngineLoop& loop : kEngineLoops) lua += std::string("  ") + loop.call + ",\n";
  lua += R"lua(}
local started
local function Run(i)
  Pause(300)
  if hostileModal then DoPopModal(hostileModal); hostileModal = nil end
  if i > 1 then
    _ALERT(string.format("loop %d stopped at call %d after %d ms", i - 1, hostileCalls, GetTimer() - started))
  end
  if not loops[i] then
    _ALERT("back at the menu: " .. tostring(EnableWindow("mainmenu_quit", true)))
    return
  end
  table.insert(gCommandQueue, function() Run(i + 1) end)
  local loop = loops[i]
  hostileCalls, started = 0, GetTimer()
  while true do hostileCalls = hostileCalls + 1; loop() end
end
table.insert(gCommandQueue, function() Run(1) end)
PostMessage(CreateCloseMessage())
)lua";
  return lua;
}

// Whatever engine function a screen script calls without end, waiting on a device or building, the loop is
// stopped at its line, at a call that depends only on what the calls ask (so a machine slowed to a twentieth
// stops the same one); what the engine holds for it stays bounded, and the game answers and quits.
TEST(GLHostileScreenTest, LoopsOfEngineCallsAreStoppedAtTheirLine) {
  const std::string screen = EngineLoopScreen();
  HostileGame game(screen.c_str());
  ASSERT_GT(game.Pid(), 0);
  // Each loop takes a few seconds of an idle machine; a busy or slow one may take many times that.
  EXPECT_TRUE(game.Logged("back at the menu: true", 600)) << game.Log();
  const std::string log = game.Log();
  for (size_t row = 0; row < std::size(kEngineLoops); ++row) {
    const EngineLoop& loop = kEngineLoops[row];
    SCOPED_TRACE(loop.name);
    const std::string line = "language.lua:" + std::to_string(row + 3) + ": ";
    EXPECT_NE(log.find(line + loop.stop), std::string::npos) << log;
    const std::string told = "loop " + std::to_string(row + 1) + " stopped at call ";
    const size_t at = log.find(told);
    ASSERT_NE(at, std::string::npos) << log;
    std::cout << loop.name << ": " << log.substr(at, log.find('\n', at) - at) << "\n";
    if (loop.stoppedAt) {
      EXPECT_EQ(std::stoi(log.substr(at + told.size())), loop.stoppedAt);
    }
  }
  std::cout << "the game's peak memory: " << game.PeakMegabytes() << " MB\n";
#ifndef __SANITIZE_ADDRESS__
  // The sanitizers' own bookkeeping of memory comes on top of it.
  EXPECT_LT(game.PeakMegabytes(), 400);
#endif
  ExpectTheWindowShowsSomething("hostilescreen_loops");
  double seconds = 0;
  EXPECT_EQ(game.Quit(&seconds), 0) << game.Log();
}
}  // namespace
