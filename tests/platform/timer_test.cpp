/*
 * Drives TPlatform::Timer with a clock the test sets by hand, and once with the real one, to check
 * its start point and 32-bit range.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  // The installed lambda captures this fixture, so it must not outlive it.
  void TearDown() override { TPlatform::SetTimeSource(nullptr); }
  uint64_t mNow = 0;
};

TEST_F(TimerTest, CountsFromTheStart) {
  mNow = 1'000'000;
  TPlatform::SetTimeSource([this] { return mNow; });
  EXPECT_EQ(TPlatform::Timer(), 0u);
  mNow += 5;
  EXPECT_EQ(TPlatform::Timer(), 5u);
  TPlatform::StartTimer();
  EXPECT_EQ(TPlatform::Timer(), 0u);
}

TEST_F(TimerTest, WrapsModulo32Bits) {
  TPlatform::SetTimeSource([this] { return mNow; });
  // Counting began at 0, so only the 7 above 2^32 remains.
  mNow = (uint64_t{1} << 32) + 7;
  EXPECT_EQ(TPlatform::Timer(), 7u);
}

TEST_F(TimerTest, RealClockIsMonotonic) {
  uint32_t first = TPlatform::Timer();
  uint32_t second = TPlatform::Timer();
  EXPECT_LE(first, second);
}

}  // namespace
