// The real game started where no window of its could be seen: it says so on its error stream and ends
// with a failure at once, rather than running unseen until it is killed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/casename.h"
#include "support/gameprocess.h"

namespace {

struct UnseenStart {
  const char* name;
  const char* display;  // null: none named
  int openFiles;        // 0: the test's own limit
  std::vector<const char*> told;
};

const UnseenStart kUnseenStarts[] = {
    {"no display",
     nullptr,
     0,
     {"The game found no display to show its window on", "DISPLAY is not set", "WAYLAND_DISPLAY is not set"}},
    {"a display that cannot be opened", ":9999", 0, {"found no display", "DISPLAY is \":9999\""}},
    // Too few to open one: the game cannot even get that far.
    {"no display and five open files",
     nullptr,
     5,
     {"The game needs room for 24 open files", "only 5 at once"}},
};

void PrintTo(const UnseenStart& start, std::ostream* out) {
  *out << start.name;
}

class NoDisplayTest : public testing::TestWithParam<UnseenStart> {};

TEST_P(NoDisplayTest, TheGameSaysWhyAndEndsWithAFailure) {
  const UnseenStart& start = GetParam();
  GameProcess game;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) game.LeaveOut(variable);
  if (start.display) game.SetVariable("DISPLAY", start.display);
  if (start.openFiles) game.LimitOpenFiles(start.openFiles);
  ASSERT_TRUE(game.Start());
  // A bound only, for a game that would never end.
  ASSERT_TRUE(game.WaitForEnd(120)) << game.Log();
  EXPECT_EQ(game.Reap(), 1) << game.Log();
  const std::string log = game.Log();
  for (const char* told : start.told) EXPECT_NE(log.find(told), std::string::npos) << told << "\n" << log;
  // Nothing could show a box: none is tried.
  EXPECT_EQ(log.find("message box"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Starts, NoDisplayTest, testing::ValuesIn(kUnseenStarts), NameOfCase());

}  // namespace
