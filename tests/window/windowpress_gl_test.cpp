// The window manager on a real display: a press that reached the game before a frame showed the top modal
// window on top answers nothing, as the player made it for what was on the screen then.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "render/gl/glapi.h"
#include "support/casename.h"
#include "support/gltestdisplay.h"
#include "support/windowfixture.h"
#include "window/screen.h"

namespace {

struct PressCase {
  const char* name;
  int type;
  int data;
  const char* handled;  // what the box's probe writes down
};

std::ostream& operator<<(std::ostream& out, const PressCase& c) {
  return out << c.name;
}

const PressCase kPresses[] = {
    {"KeyDown", TEvent::kEventKeyDown, 'A', "box:keydown A"},
    {"Character", TEvent::kEventChar, TEvent::kEnter, "box:char \r"},
    {"MouseDown", TEvent::kEventMouseDown, 0, "box:down 10,10"},
    {"MouseUp", TEvent::kEventMouseUp, 0, "box:up 10,10"},
    {"Wheel", TEvent::kEventMouseExtended, TPlatform::kWheelYPositive, "box:extended 10,10"},
};

// The screen with something on it on the display, its first frame shown at 1000.
class GLWindowPressTest : public WindowFixture, public testing::WithParamInterface<PressCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    auto* screen = new TScreen;
    Manager()->SetScreen(screen);
    Child(screen, "content", TRect(0, 0, 10, 10));
    mTime.Set(1000);
    Send(TEvent::kEventIdle);
    ASSERT_TRUE(Manager()->IsTopShown());
  }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  // The full-screen box "box", taking every event, pushed now.
  void PushBox() {
    ProbeModal* box = Push("box", TRect(0, 0, 800, 600));
    box->mTakes = {TEvent::kEventKeyDown,  TEvent::kEventChar,          TEvent::kEventMouseDown,
                   TEvent::kEventMouseUp,  TEvent::kEventMouseExtended, TEvent::kEventKeyUp,
                   TEvent::kEventMouseMove};
    Take();
  }
  // The next frame, 100 ms on; returns when it was shown.
  uint32_t Frame() {
    const int shown = mDisplay.mShownFrames;
    mTime.Advance(100);
    Manager()->InvalidateScreen();
    Send(TEvent::kEventIdle);
    EXPECT_EQ(mDisplay.mShownFrames, shown + 1);
    Take();
    return TPlatform::Timer();
  }
  // Whether the event, reached at that time, got to the box: by default the case's press.
  bool Reaches(std::optional<uint32_t> reached, const PressCase& event = GetParam()) {
    TEvent record;
    record.type = event.type;
    record.data = event.data;
    record.x = record.y = 10;
    record.reached = reached;
    Manager()->HandleEvent(&record);
    const ProbeLog log = Take();
    return std::find(log.begin(), log.end(), event.handled) != log.end();
  }

  GLTestDisplay mDisplay;
};

TEST_P(GLWindowPressTest, APressMadeBeforeAFrameShowedTheBoxAnswersNothing) {
  PushBox();
  // Made as the box was pushed, or just before: it was meant for the screen.
  EXPECT_FALSE(Reaches(TPlatform::Timer()));
  EXPECT_FALSE(Reaches(TPlatform::Timer() - 20));
  // What presses nothing still goes to the box.
  EXPECT_TRUE(Reaches(TPlatform::Timer(), {"KeyUp", TEvent::kEventKeyUp, 'A', "box:keyup A"}));
  EXPECT_TRUE(Reaches(TPlatform::Timer(), {"MouseMove", TEvent::kEventMouseMove, 0, "box:move 10,10"}));
  const uint32_t shown = Frame();
  // Taken in after the frame, but made before it was up.
  EXPECT_FALSE(Reaches(shown - 50));
  // Taken in as the frame was shown: made while it was drawn.
  EXPECT_FALSE(Reaches(shown));
  EXPECT_TRUE(Reaches(shown + 1));
  // Input of no known time (the engine's own, a test's) is not held back.
  EXPECT_TRUE(Reaches(std::nullopt));
}

// A box uncovered again answers only what was made once a frame showed it again: what the player made
// for the box above went with it.
TEST_P(GLWindowPressTest, ABoxUncoveredAnswersOnlyPressesMadeOnceAFrameShowsItAgain) {
  PushBox();
  Frame();
  Push("above", TRect(0, 0, 800, 600));
  Frame();
  Manager()->PopModal("above");
  // The box above goes; the next frame is not due yet.
  Send(TEvent::kEventIdle);
  Take();
  EXPECT_FALSE(Reaches(TPlatform::Timer()));
  const uint32_t shown = Frame();
  EXPECT_FALSE(Reaches(shown));
  EXPECT_TRUE(Reaches(shown + 1));
}

INSTANTIATE_TEST_SUITE_P(GLPresses, GLWindowPressTest, testing::ValuesIn(kPresses), NameOfCase());

}  // namespace
