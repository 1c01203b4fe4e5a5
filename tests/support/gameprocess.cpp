#include "support/gameprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/buildinfo.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Where the game writes one or both of its streams: a file, or a pipe or a terminal whose other end the
// test keeps, read slowly into the log by a thread of its own or never read.
class GameProcess::Channel {
 public:
  Channel(Reader reader, const std::string& log) {
    switch (reader) {
      case Reader::kLog:
        mGameEnd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        break;
      case Reader::kNull:
        mGameEnd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        break;
      case Reader::kPipeReadSlowly:
      case Reader::kPipeNeverRead: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) mTestEnd = ends[0], mGameEnd = ends[1];
        break;
      }
      case Reader::kTerminalReadSlowly:
      case Reader::kTerminalNeverRead:
        mTestEnd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mTestEnd >= 0 && grantpt(mTestEnd) == 0 && unlockpt(mTestEnd) == 0)
          mGameEnd = open(ptsname(mTestEnd), O_RDWR | O_NOCTTY | O_CLOEXEC);
        break;
      case Reader::kClosed:
        break;
    }
    if (mTestEnd >= 0 && (reader == Reader::kPipeReadSlowly || reader == Reader::kTerminalReadSlowly))
      mReader = std::thread([this, log] { ReadSlowly(log); });
  }
  ~Channel() {
    Started();
    if (mReader.joinable()) mReader.join();  // the game has ended: its end is closed
    if (mTestEnd >= 0) close(mTestEnd);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  int GameEnd() const { return mGameEnd; }
  // The game has its end: the test closes its own copy, so that a reader sees the end when the game's
  // goes.
  void Started() {
    if (mGameEnd >= 0) close(mGameEnd);
    mGameEnd = -1;
  }

 private:
  // A page at a time, some 200 KB a second: far slower than a loop of a script writes.
  void ReadSlowly(const std::string& log) const {
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    char page[4096];
    for (ssize_t got; (got = read(mTestEnd, page, sizeof page)) > 0;) {
      if (write(file, page, size_t(got)) != got) break;
      usleep(20000);
    }
    close(file);
  }

  int mGameEnd = -1;
  int mTestEnd = -1;
  std::thread mReader;
};

GameProcess::GameProcess() : mLog(mInstall.File("game.log")) {
  const fs::path root = mInstall.path();
  fs::create_directories(root / "bin");
  fs::copy_file(fs::path(HM_BUILD_DIR) / "game" / "game", root / "bin" / "game");
  fs::create_directories(root / "assets");
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(HM_BUILD_DIR) / "assets"))
    fs::create_symlink(entry.path(), root / "assets" / entry.path().filename());
}

GameProcess::~GameProcess() {
  if (mPid > 0 && !mReaped) Reap();
}

void GameProcess::WriteAsset(const std::string& name, const std::string& bytes) const {
  mInstall.Write("assets/" + name, bytes);
}

std::string GameProcess::AssetFile(const std::string& name) const {
  return mInstall.File("assets/" + name);
}

std::string GameProcess::SaveFolder() const {
  return mInstall.File(std::string("home/XDG_DATA_HOME/") + buildinfo::kPublisher + "/" +
                       buildinfo::kProductName);
}

void GameProcess::InheritSignals(const sigset_t& blocked, bool interruptIgnored) {
  mBlocked = blocked;
  mInterruptIgnored = interruptIgnored;
}

void GameProcess::LeaveOut(const std::string& variable) {
  mLeftOut.push_back(variable + "=");
}

void GameProcess::SetVariable(const std::string& variable, const std::string& value) {
  LeaveOut(variable);
  mSet.push_back(variable + "=" + value);
}

void GameProcess::LimitOpenFiles(int count) {
  Limit("--nofile=" + std::to_string(count));
}

void GameProcess::LimitPendingSignals(int limit) {
  Limit("--sigpending=" + std::to_string(limit));
}

void GameProcess::Limit(const std::string& option) {
  if (mLauncher.empty()) mLauncher = {"/usr/bin/prlimit"};
  mLauncher.push_back(option);
}

bool GameProcess::Start(Reader output, Reader errors, Input input) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    const auto named = [&entry](const std::string& prefix) { return entry.rfind(prefix, 0) == 0; };
    if (!named("HOME=") && !named("XDG_") && !named("ASAN_OPTIONS=") &&
        std::none_of(mLeftOut.begin(), mLeftOut.end(), named))
      environment.push_back(entry);
  }
  environment.insert(environment.end(), mSet.begin(), mSet.end());
  for (const char* folder : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    environment.push_back(std::string(folder) + "=" + mInstall.File(std::string("home/") + folder));
#ifdef __SANITIZE_ADDRESS__
  // Not the tests' business: the system's OpenGL driver, unloaded as the game ends, reads as a leak.
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  mChannels.push_back(std::make_unique<Channel>(output, mLog));
  if (errors != output) mChannels.push_back(std::make_unique<Channel>(errors, mLog));
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (input == Input::kClosed) posix_spawn_file_actions_addclose(&files, 0);
  const auto give = [&files](Reader reader, const Channel& channel, int stream) {
    if (reader == Reader::kClosed)
      posix_spawn_file_actions_addclose(&files, stream);
    else
      posix_spawn_file_actions_adddup2(&files, channel.GameEnd(), stream);
  };
  give(output, *mChannels.front(), 1);
  give(errors, *mChannels.back(), 2);
  // Nothing else of the test's: a build tool's descriptors, which it leaves open for what it runs, would
  // take the places a tight limit of open files leaves the game.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (mBlocked) {
    posix_spawnattr_setsigmask(&attributes, &*mBlocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  }
  // A spawn can only reset handlers: the game inherits an ignored SIGINT from the test, for that moment.
  struct sigaction ignore {};
  struct sigaction former {};
  ignore.sa_handler = SIG_IGN;
  if (mInterruptIgnored) sigaction(SIGINT, &ignore, &former);
  std::vector<std::string> arguments = mLauncher;
  arguments.insert(arguments.end(), {mInstall.File("bin/game"), "--windowed"});
  const int spawned = posix_spawn(&mPid, arguments[0].c_str(), &files, &attributes,
                                  Pointers(arguments).data(), Pointers(environment).data());
  if (mInterruptIgnored) sigaction(SIGINT, &former, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  for (const auto& channel : mChannels) channel->Started();
  if (spawned == 0) return true;
  mPid = 0;
  return false;
}

std::string GameProcess::Log() const {
  return ReadWholeFile(mLog);
}

bool GameProcess::Logged(const std::string& text, int seconds) const {
  for (int poll = 0; poll < seconds * 20; ++poll) {
    if (Log().find(text) != std::string::npos) return true;
    usleep(50000);
  }
  return false;
}

bool GameProcess::HasEnded() const {
  if (mPid <= 0 || mReaped) return true;
  siginfo_t ended{};
  return waitid(P_PID, id_t(mPid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == mPid;
}

bool GameProcess::WaitForEnd(int seconds) const {
  for (int poll = 0; poll < seconds * 50; ++poll) {
    if (HasEnded()) return true;
    usleep(20000);
  }
  return HasEnded();
}

std::vector<pid_t> GameProcess::Children() const {
  std::vector<pid_t> children;
  if (mPid <= 0 || mReaped) return children;
  const fs::path tasks = "/proc/" + std::to_string(mPid) + "/task";
  std::error_code error;
  for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child = 0; list >> child;) children.push_back(child);
  }
  return children;
}

int GameProcess::Reap() {
  if (mPid <= 0 || mReaped) return -1;
  if (!HasEnded()) {
    // A message box runs in a process group of its own, which would outlive the game.
    for (pid_t child : Children()) {
      if (kill(-child, SIGKILL) != 0) kill(child, SIGKILL);
    }
    kill(mPid, SIGKILL);
  }
  int status = 0;
  waitpid(mPid, &status, 0);
  mReaped = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double GameProcess::ProcessorSeconds() const {
  // The process's own clock, to the nanosecond (the kernel's counts in /proc go by hundredths), readable
  // until the game is reaped.
  clockid_t clock;
  timespec now{};
  if (clock_getcpuclockid(mPid, &clock) != 0 || clock_gettime(clock, &now) != 0) return 0;
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
