/*
 * Checks a clock that can be paused, set and reset while it counts the platform timer, which
 * FakeTime moves by hand. Pause doubles as a query, returning whether the clock was paused
 * already.
 */
#include "task/clock.h"

#include <gtest/gtest.h>

#include "support/faketime.h"

namespace {

TEST(ClockTest, NewClockStandsAtZeroUntilStarted) {
  FakeTime time;
  TClock clock;
  time.Advance(70);
  EXPECT_EQ(clock.GetTime(), 0u);
}

TEST(ClockTest, PauseFreezesAndStartResumesFromTheFrozenValue) {
  FakeTime time;
  // The timer is well past zero before the start, so the 100 read later shows that the clock
  // counts from its own start.
  time.Advance(1000);
  TClock clock;
  clock.Start();
  time.Advance(100);
  EXPECT_FALSE(clock.Pause());
  EXPECT_EQ(clock.GetTime(), 100u);
  time.Advance(50);
  EXPECT_EQ(clock.GetTime(), 100u);
  EXPECT_TRUE(clock.Pause());
  EXPECT_EQ(clock.GetTime(), 100u);
  clock.Start();
  time.Advance(30);
  EXPECT_EQ(clock.GetTime(), 130u);
  clock.Start();  // already running: nothing changes
  EXPECT_EQ(clock.GetTime(), 130u);
}

TEST(ClockTest, SetTimeOnARunningClockCountsOnFromIt) {
  FakeTime time;
  TClock clock;
  clock.Start();
  time.Advance(300);
  clock.SetTime(500);
  time.Advance(20);
  EXPECT_EQ(clock.GetTime(), 520u);
}

TEST(ClockTest, SetTimeOnAPausedClock) {
  FakeTime time;
  TClock never;
  never.SetTime(500);
  EXPECT_EQ(never.GetTime(), 500u);
  never.Start();  // the first start of its life zeroes it
  EXPECT_EQ(never.GetTime(), 0u);

  TClock paused;
  paused.Start();
  time.Advance(40);
  paused.Pause();
  paused.SetTime(500);
  time.Advance(10);
  EXPECT_EQ(paused.GetTime(), 500u);
  paused.Start();
  time.Advance(7);
  // The 10 ms spent paused are left out: 500 and the 7 since the restart.
  EXPECT_EQ(paused.GetTime(), 507u);
}

TEST(ClockTest, ResetZeroesAndPausesAStartedClock) {
  FakeTime time;
  TClock clock;
  clock.Start();
  time.Advance(250);
  clock.Reset();
  EXPECT_EQ(clock.GetTime(), 0u);
  // True means that Reset had already paused the clock.
  EXPECT_TRUE(clock.Pause());
  time.Advance(40);
  clock.Start();
  time.Advance(15);
  EXPECT_EQ(clock.GetTime(), 15u);
}

TEST(ClockTest, CountsAcrossThePlatformTimerWrapping) {
  FakeTime time;
  time.Set(0xFFFFFFF0u);
  TClock clock;
  clock.Start();
  // The timer wraps to 0x20. The unsigned difference from 0xFFFFFFF0 is still 0x30, which the
  // clock must show.
  time.Advance(0x30);
  EXPECT_EQ(clock.GetTime(), 0x30u);
  clock.Pause();
  time.Advance(100);
  clock.Start();
  time.Advance(2);
  EXPECT_EQ(clock.GetTime(), 0x32u);
}

}  // namespace
