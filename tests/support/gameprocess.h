#pragma once

#include <signal.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/tempdir.h"

// The real game as a player starts it, installed in a folder of its own: the program beside links to the
// data the build staged, with the test's loose files over them (a loose file comes before the archives'),
// and the player's folders new inside the install. Its output goes to a log, or to a reader of the
// test's choosing. A game still running at the end is killed, and so is what it started.
class GameProcess {
 public:
  // What reads the game's standard output or error stream: the log (a file), /dev/null, a pipe or a
  // terminal that the test reads slowly into the log, or never reads; or nothing, the stream closed.
  enum class Reader {
    kLog,
    kNull,
    kPipeReadSlowly,
    kPipeNeverRead,
    kTerminalReadSlowly,
    kTerminalNeverRead,
    kClosed
  };
  // The game's standard input: the test's own, or closed.
  enum class Input { kTests, kClosed };

  GameProcess();
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // A loose data file (a resource name such as "scripts/language.lua") in place of the built one.
  void WriteAsset(const std::string& name, const std::string& bytes) const;
  // Where the loose data file of that name lies.
  std::string AssetFile(const std::string& name) const;
  // The folder of the player's saved games.
  std::string SaveFolder() const;

  // The next start is as from a launcher that blocks these signals, and ignores SIGINT if asked, then
  // execs the game.
  void InheritSignals(const sigset_t& blocked, bool interruptIgnored);

  // The next start is without this variable of the test's environment (DISPLAY, say), or with it set to
  // the value.
  void LeaveOut(const std::string& variable);
  void SetVariable(const std::string& variable, const std::string& value);
  // The next start is as from a shell whose limit of open files, soft and hard, is the count.
  void LimitOpenFiles(int count);
  // The next start is as from a shell whose limit of the user's queue of pending signals
  // (RLIMIT_SIGPENDING) is that: 0 is a queue that is full whatever the user's other processes hold.
  void LimitPendingSignals(int limit);

  // Starts the program in a window, its output and its errors read as given (one reader for both when
  // they are the same kind); false when it could not be started.
  bool Start(Reader output = Reader::kLog, Reader errors = Reader::kLog, Input input = Input::kTests);
  pid_t Pid() const { return mPid; }
  std::string Log() const;
  // Waits until the log holds the text, at most the given time; whether it does.
  bool Logged(const std::string& text, int seconds = 60) const;
  // Whether the game has ended, without reaping it: what /proc tells of it stays readable.
  bool HasEnded() const;
  // Waits up to the given time for the game to end by itself; whether it did.
  bool WaitForEnd(int seconds) const;
  // The processes the game started and that still run: a message box is shown from one.
  std::vector<pid_t> Children() const;
  // Ends the game if it still runs (SIGKILL), with whatever it started, and reaps it: its exit status, or
  // -1 when a signal ended it.
  int Reap();
  // The processor time the game has taken, all its threads, in seconds.
  double ProcessorSeconds() const;

 private:
  class Channel;

  // Starts the game through prlimit with that option too.
  void Limit(const std::string& option);

  TempDir mInstall;
  std::string mLog;
  std::vector<std::unique_ptr<Channel>> mChannels;
  std::optional<sigset_t> mBlocked;
  bool mInterruptIgnored = false;
  std::vector<std::string> mLeftOut;  // "NAME=" of each
  std::vector<std::string> mSet;      // "NAME=value" of each
  // What starts the game in its place, the game's path and arguments after its own.
  std::vector<std::string> mLauncher;
  pid_t mPid = 0;
  bool mReaped = false;
};
