#include "core/debug.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A line of the log is whole at any length, its arguments as long as they come.
TEST(DebugTest, ALineOfAnyLengthIsWrittenWhole) {
  std::string name(70000, 'n');
  name.back() = 'z';
  testing::internal::CaptureStderr();
  WriteDbg("Player %d is \"%s\"; %s", 7, name.c_str(), "done");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Player 7 is \"" + name + "\"; done\n");
}

}  // namespace
