// The real game started as a player starts it, with a screen file an attacker put loose in its data
// folder: a run of it that never ends is stopped and the game goes on to its menu, and a quit signal
// ends the game while a run of it is under way.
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

TEST(GLHostileScreenTest, ARunawayScreenIsStoppedAndAQuitSignalEndsTheGameDuringOne) {
  TempDir install;
  const fs::path root(install.path());
  const fs::path program = root / "bin" / "game";
  fs::create_directories(program.parent_path());
  fs::copy_file(fs::path(HM_BUILD_DIR) / "game" / "game", program);
  fs::create_directories(root / "assets" / "scripts");
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(HM_BUILD_DIR) / "assets"))
    fs::create_symlink(entry.path(), root / "assets" / entry.path().filename());
  install.Write("assets/scripts/language.lua", kHostileLanguageScreen);

  // A first start: the player's folders are new.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0)
      environment.push_back(entry);
  }
  for (const char* folder : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    environment.push_back(std::string(folder) + "=" + install.File(std::string("home/") + folder));
#ifdef __SANITIZE_ADDRESS__
  // Not this test's business: the system's OpenGL driver, unloaded as the game ends, reads as a leak.
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  const std::string logPath = install.File("game.log");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::vector<std::string> arguments = {program.string(), "--windowed"};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, arguments[0].c_str(), &files, nullptr, Pointers(arguments).data(),
                        Pointers(environment).data()),
            0);
  posix_spawn_file_actions_destroy(&files);

  // Waits until the log holds the text, at most a minute; whether it does.
  const auto logged = [&](const char* text) {
    for (int poll = 0; poll < 1200; ++poll) {
      if (ReadWholeFile(logPath).find(text) != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  };
  // The first run is stopped, and the flow goes on to the menu.
  EXPECT_TRUE(logged("language.lua:10: stopped after running for"));
  EXPECT_TRUE(logged("back at the menu: true"));
  XDisplay display;
  int width = 0;
  const unsigned long window = display.FindWindow(buildinfo::kProductName);
  const std::vector<TColor32> pixels = window ? display.Pixels(window, &width) : std::vector<TColor32>();
  WriteScreenshotPixels("hostilescreen_menu", width, pixels);
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](TColor32 c) {
    return c.Word() != pixels[0].Word();
  })) << "the game's window shows nothing";

  // A quit signal during the second run ends the game: within a second of the game's own processor time,
  // however busy the machine keeps it waiting.
  EXPECT_TRUE(logged("running again"));
  usleep(300000);
  const double before = ProcessorSeconds(pid);
  kill(pid, SIGTERM);
  const auto signalled = Clock::now();
  siginfo_t exited{};
  bool ended = false;
  while (!ended && Clock::now() - signalled < std::chrono::seconds(60)) {
    exited.si_pid = 0;
    ended = waitid(P_PID, id_t(pid), &exited, WEXITED | WNOHANG | WNOWAIT) == 0 && exited.si_pid == pid;
    if (!ended) usleep(20000);
  }
  const double seconds = ended ? ProcessorSeconds(pid) - before : 0;  // read before the game is reaped
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string log = ReadWholeFile(logPath);
  EXPECT_TRUE(ended) << log;
  EXPECT_LT(seconds, 2.0) << log;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_NE(log.find("stopped: the game is closing"), std::string::npos) << log;
  EXPECT_EQ(log.find("_is_not_found"), std::string::npos) << log;
}

}  // namespace
