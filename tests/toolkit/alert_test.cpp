#include "toolkit/window/alert.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkitfixture.h"

namespace {

// Alerts in the dialog; what they queue for the screen script is counted and run with a PopModal that
// writes down the screens it was asked to close.
class AlertTest : public ToolkitFixture {
 protected:
  RAlert* MakeAlert(const std::string& keys) {
    return Make<RAlert>("RAlert { name = 'alert', x = 10, y = 10, w = 100, h = 50, " + keys + " }", "alert");
  }
  int Queued() {
    EXPECT_EQ(Run("gQueued = table.getn(gCommandQueue or {})"), "");
    return std::stoi(Global("gQueued"));
  }
  // Runs what was queued; the screens named, in order.
  std::string Closed() {
    EXPECT_EQ(Run("gClosed = ''; function PopModal(name) gClosed = gClosed .. '[' .. name .. ']' end\n"
                  "for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end"),
              "");
    return Global("gClosed");
  }
  std::string Dialog() const { return "[" + std::string(mDialog->GetWindowIdText().c_str()) + "]"; }
};

TEST_F(AlertTest, TheDelayClosesTheAlertsScreenOnceAndEndsItsTicks) {
  MakeAlert("delay = 100");
  Ticks(7);  // the first tick counts no time: 96 ms
  EXPECT_EQ(Queued(), 0);
  Ticks(1);
  EXPECT_EQ(Queued(), 1);
  Ticks(20);
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(Closed(), Dialog());
}

TEST_F(AlertTest, AClickThenTheDelayStillClosesOnlyOnce) {
  RAlert* alert = MakeAlert("delay = 50");
  Click(20, 20);
  EXPECT_EQ(Queued(), 1);
  Ticks(10);
  EXPECT_EQ(Queued(), 1);
  EXPECT_TRUE(alert->OnMouseUp(TPoint(5, 5)));
  EXPECT_EQ(Closed(), Dialog());
}

TEST_F(AlertTest, ItClosesItsOwnScreenEvenUnderAnother) {
  RAlert* alert = MakeAlert("usedelay = false");
  Push("cover", TRect(0, 0, 800, 600));
  alert->OnTerminate();
  EXPECT_EQ(Closed(), Dialog());
}

TEST_F(AlertTest, SwitchedOffTheAlertStaysUntilItsScreenCloses) {
  RAlert* alert = MakeAlert("delay = 10, usedelay = false, allowclick = false");
  Ticks(50);
  EXPECT_FALSE(alert->OnMouseUp(TPoint(5, 5)));
  EXPECT_EQ(Queued(), 0);
}

}  // namespace
