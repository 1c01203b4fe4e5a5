#include "toolkit/widget/timer.h"

#include <gtest/gtest.h>

#include <string>

#include "text/textgraphic.h"
#include "toolkitfixture.h"

namespace {

// Timers in the panel of the "dialog" screen, on that screen's clock.
class TimerTest : public ToolkitFixture {
 protected:
  RTimer* MakeTimer(const std::string& keys) {
    return Make<RTimer>("RTimer { name = 'timer', w = 100, h = 30, " + keys + " }", "timer");
  }
  static std::string Shown(RTimer* timer) { return timer->GetTextGraphic()->GetText().c_str(); }
  // The first tick: on a clock that has run a little, since a tick at clock time 0 counts as none.
  void FirstTick(RTimer* timer) { TickAfter(timer, 16); }
  // One tick after that many milliseconds of the platform's time.
  void TickAfter(RTimer* timer, uint32_t milliseconds) {
    mTime.Advance(milliseconds);
    timer->OnTaskAnimate();
  }
};

TEST_F(TimerTest, ShowsMinutesAndTwoDigitSeconds) {
  RTimer* timer = MakeTimer("");
  const struct {
    int ms;
    const char* shown;
  } cases[] = {{0, "0:00"}, {999, "0:00"}, {59999, "0:59"}, {65000, "1:05"}, {600000, "10:00"}};
  for (const auto& c : cases) {
    timer->SetTime(c.ms);
    timer->SetText();
    EXPECT_EQ(Shown(timer), c.shown) << c.ms;
  }
}

TEST_F(TimerTest, CountsDownToZeroAndStaysThere) {
  RTimer* timer = MakeTimer("isincrementing = false, starttime = 1000");
  EXPECT_EQ(Shown(timer), "0:01");
  FirstTick(timer);
  EXPECT_EQ(timer->GetTime(), 1000) << "the first tick has no frame time";
  for (int expected : {700, 400, 100, 0, 0}) {
    TickAfter(timer, 300);
    EXPECT_EQ(timer->GetTime(), expected);
    EXPECT_EQ(Shown(timer), "0:00");
  }
  EXPECT_EQ(timer->GetRunningTime(), 1500u);
}

TEST_F(TimerTest, CountsUpOnlyWhileRunningAndItsScreenIsOnTop) {
  RTimer* timer = MakeTimer("starttime = 59000");
  FirstTick(timer);
  TickAfter(timer, 1500);
  EXPECT_EQ(Shown(timer), "1:00");
  // A screen over the timer's pauses its clock.
  Push("cover", TRect(0, 0, 800, 600));
  TickAfter(timer, 5000);
  EXPECT_EQ(timer->GetTime(), 60500);
  Manager()->PopModal("cover");
  TickAfter(timer, 500);
  EXPECT_EQ(timer->GetTime(), 61000);
  timer->SetRunning(false);
  TickAfter(timer, 500);
  EXPECT_EQ(timer->GetTime(), 61000);
  EXPECT_EQ(Shown(timer), "1:01");
}

TEST_F(TimerTest, AHiddenTimerHasNoSettableFlags) {
  RTimer* timer = MakeTimer("hide = true");
  EXPECT_EQ(timer->GetFlags() & 0xFF00u, 0u);
}

}  // namespace
