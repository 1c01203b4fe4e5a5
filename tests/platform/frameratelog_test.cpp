#include "platform/frameratelog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/faketime.h"

namespace {

// Ends a frame every 16 ms and returns the log.
std::string SteadyFrames(TFrameRateLog& log, FakeTime& time, int frames) {
  testing::internal::CaptureStderr();
  for (int i = 0; i < frames; ++i) {
    time.Advance(16);
    log.OnFrameEnd();
  }
  return testing::internal::GetCapturedStderr();
}

TEST(FrameRateLogTest, WithTheVariableSetOneLineASecondOverTheLast15Frames) {
  setenv("BRIGHTFOLD_SHOWFPS", "", 1);
  FakeTime time;
  TFrameRateLog log;
  // 15 frames over 14 intervals of 16 ms; a line at the first full round of 15 past each second: at 1.2 s
  // and at 2.4 s of 3.2.
  const std::string lines = SteadyFrames(log, time, 200);
  unsetenv("BRIGHTFOLD_SHOWFPS");
  EXPECT_EQ(lines, "fps: 66.964287\nfps: 66.964287\n");
}

TEST(FrameRateLogTest, WithoutTheVariableNothingIsLogged) {
  unsetenv("BRIGHTFOLD_SHOWFPS");
  FakeTime time;
  TFrameRateLog log;
  EXPECT_EQ(SteadyFrames(log, time, 200), "");
  // Read once: setting it later changes nothing.
  setenv("BRIGHTFOLD_SHOWFPS", "1", 1);
  EXPECT_EQ(SteadyFrames(log, time, 200), "");
  unsetenv("BRIGHTFOLD_SHOWFPS");
}

}  // namespace
