// The real game started without one of its standard streams (`<&-`, `>&-`, `2>&-`): the stream is
// /dev/null, never a connection the game opened later (the display's, which would get the log's lines or
// print's), and the game reaches its menu, prints, and ends on a quit signal as any game does.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <ostream>
#include <string>

#include "support/casename.h"
#include "support/gameprocess.h"
#include "support/tempdir.h"

namespace {

using Reader = GameProcess::Reader;
using Input = GameProcess::Input;

struct ClosedStream {
  const char* name;
  int stream;
  Input input;
  Reader output, errors;
};

void PrintTo(const ClosedStream& closed, std::ostream* out) {
  *out << closed.name;
}

const ClosedStream kClosedStreams[] = {
    {"input", STDIN_FILENO, Input::kClosed, Reader::kLog, Reader::kLog},
    {"output", STDOUT_FILENO, Input::kTests, Reader::kClosed, Reader::kLog},
    {"errors", STDERR_FILENO, Input::kTests, Reader::kLog, Reader::kClosed},
};

constexpr char kPrinted[] = "closed stream test: printed at the menu";
constexpr char kLogged[] = "closed stream test: logged at the menu";

// What a descriptor of the process leads to.
std::string FileOf(pid_t pid, int descriptor) {
  char target[PATH_MAX] = "";
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// The flags a descriptor of the process was opened with (-1: none is open).
int FlagsOf(pid_t pid, int descriptor) {
  std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(descriptor));
  for (std::string field; info >> field;) {
    if (field == "flags:" && info >> field) return std::stoi(field, nullptr, 8);
  }
  return -1;
}

class GLClosedStreamTest : public testing::TestWithParam<ClosedStream> {};

TEST_P(GLClosedStreamTest, TheGameReachesItsMenuPrintsAndEndsOnAQuitSignal) {
  const ClosedStream& closed = GetParam();
  GameProcess game;
  game.WriteAsset("scripts/mainmenu.lua",
                  ReadWholeFile(std::string(HM_SOURCE_DIR) + "/assets/scripts/mainmenu.lua") + "\nprint('" +
                      kPrinted + "')\n_ALERT('" + kLogged + "')\n");
  ASSERT_TRUE(game.Start(closed.output, closed.errors, closed.input));
  // The log holds what reaches an open stream: print's line when the errors are closed, else the log's,
  // which comes after it.
  const char* const atMenu = closed.errors == Reader::kClosed ? kPrinted : kLogged;
  ASSERT_TRUE(game.Logged(atMenu, 240)) << game.Log();
  if (closed.output != Reader::kClosed) {
    EXPECT_NE(game.Log().find(kPrinted), std::string::npos) << game.Log();
  }
  // Open for what the stream is for, and left open for the programs the game starts.
  EXPECT_EQ(FileOf(game.Pid(), closed.stream), "/dev/null");
  const int flags = FlagsOf(game.Pid(), closed.stream);
  EXPECT_EQ(flags & O_ACCMODE, closed.stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  EXPECT_EQ(flags & O_CLOEXEC, 0);

  kill(game.Pid(), SIGTERM);
  EXPECT_TRUE(game.WaitForEnd(240)) << game.Log();
  EXPECT_EQ(game.Reap(), 0) << game.Log();
}

INSTANTIATE_TEST_SUITE_P(GLStreams, GLClosedStreamTest, testing::ValuesIn(kClosedStreams), NameOfCase());

}  // namespace
