// The real game started where the user's queue of pending signals is full (RLIMIT_SIGPENDING 0): no timer
// can be made and every real-time signal sent is refused. A screen that runs for ever is still stopped at
// the game's limit, and a quit signal or the window's close button that comes while it runs ends the game
// as a close at its menu does.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "support/casename.h"
#include "support/gameprocess.h"
#include "support/tempdir.h"
#include "support/xdisplay.h"

namespace {

// What comes while the screen runs.
enum class Interruption { kNothing, kTerminate, kCloseButton };

struct QueueCase {
  const char* name;
  Interruption interruption;
};

void PrintTo(const QueueCase& queueCase, std::ostream* out) {
  *out << queueCase.name;
}

const QueueCase kQueueCases[] = {
    {"nothing", Interruption::kNothing},
    {"SIGTERM", Interruption::kTerminate},
    {"the close button", Interruption::kCloseButton},
};

constexpr char kLoopRuns[] = "full queue test: the loop runs";
constexpr char kAtTheMenu[] = "full queue test: at the menu";

class GLFullSignalQueueTest : public testing::TestWithParam<QueueCase> {
 protected:
  void Close() {
    const std::vector<unsigned long> windows = mDisplay.WindowsOfOnceShown(mGame.Pid());
    ASSERT_EQ(windows.size(), 1u) << "the game has no window to close";
    mDisplay.Close(windows.front());
  }

  GameProcess mGame;
  XDisplay mDisplay;
};

TEST_P(GLFullSignalQueueTest, AScreenThatRunsForEverIsStoppedAndTheGameEndsWhenAsked) {
  const Interruption interruption = GetParam().interruption;
  ASSERT_TRUE(mDisplay.IsOpen());
  // A first start opens the language box over the menu.
  mGame.WriteAsset("scripts/language.lua", std::string("_ALERT('") + kLoopRuns + "')\nwhile true do end\n");
  mGame.WriteAsset("scripts/mainmenu.lua",
                   ReadWholeFile(std::string(HM_SOURCE_DIR) + "/assets/scripts/mainmenu.lua") + "\n_ALERT('" +
                       kAtTheMenu + "')\n");
  mGame.LimitPendingSignals(0);
  ASSERT_TRUE(mGame.Start());
  ASSERT_TRUE(mGame.Logged(kLoopRuns, 240)) << mGame.Log();

  if (interruption == Interruption::kNothing) {
    EXPECT_TRUE(mGame.Logged("language.lua:2: stopped after running for", 240)) << mGame.Log();
    EXPECT_TRUE(mGame.Logged(kAtTheMenu, 240)) << mGame.Log();
  }
  if (interruption == Interruption::kCloseButton)
    Close();
  else
    kill(mGame.Pid(), SIGTERM);
  const bool ended = mGame.WaitForEnd(240);
  const int status = mGame.Reap();
  const std::string log = mGame.Log();
  EXPECT_TRUE(ended) << log;
  EXPECT_EQ(status, 0) << log;
  // The game really ran where no timer could be made.
  EXPECT_NE(log.find("The script watch has no timer"), std::string::npos) << log;
  if (interruption == Interruption::kNothing) return;
  // The close stopped the screen, and it was no failure of the screen flow.
  EXPECT_NE(log.find("language.lua:2: stopped: the game is closing"), std::string::npos) << log;
  for (const char* fault : {"starts again", "cannot be shown", "reinstall"})
    EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
}

INSTANTIATE_TEST_SUITE_P(GLInterruptions, GLFullSignalQueueTest, testing::ValuesIn(kQueueCases),
                         NameOfCase());

}  // namespace
