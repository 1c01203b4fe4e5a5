/*
 * Checks how a modal window gains and loses the opaque flag through the windows inside it. The
 * tests start from an 800x600 screen with a 200x100 dialog pushed above it, change a child's
 * flags, size or parent, and read the flag back from the modal window. No test sets the flag on a
 * modal window itself, so what they read has to follow from its children.
 */
#include "window/modalwindow.h"

#include <gtest/gtest.h>

#include "support/windowfixture.h"
#include "window/screen.h"

namespace {

bool IsOpaque(const TWindow* window) {
  return (window->GetFlags() & TWindow::kFlagOpaque) != 0;
}

// SetFlags takes the whole flag set, so the current flags are read first and one bit is changed;
// passing the bit alone would hide the window.
void SetOpaque(TWindow* window, bool opaque) {
  window->SetFlags(opaque ? window->GetFlags() | TWindow::kFlagOpaque
                          : window->GetFlags() & ~TWindow::kFlagOpaque);
}

class OpacityTest : public WindowFixture {
 protected:
  void SetUp() override {
    mScreen = new TScreen;
    Manager()->SetScreen(mScreen);
    mScreen->SetWindowSize(800, 600);
    mDialog = Push("dialog", TRect(0, 0, 200, 100));
  }

  TScreen* mScreen = nullptr;
  ProbeModal* mDialog = nullptr;
};

TEST_F(OpacityTest, AnOpaqueWindowAsLargeAsItsModalWindowMakesItOpaque) {
  ProbeWindow* cover = Child(mDialog, "cover", TRect(0, 0, 200, 100));
  EXPECT_FALSE(IsOpaque(mDialog));
  SetOpaque(cover, true);
  EXPECT_TRUE(IsOpaque(mDialog));
  SetOpaque(cover, false);
  EXPECT_FALSE(IsOpaque(mDialog));

  // A smaller opaque window covers nothing.
  ProbeWindow* patch = Child(mDialog, "patch", TRect(0, 0, 50, 50));
  SetOpaque(patch, true);
  EXPECT_FALSE(IsOpaque(mDialog));
  // Nor does one that left the modal window.
  SetOpaque(cover, true);
  // cover has just made the dialog opaque again, so only its leaving can clear the flag. An orphan
  // belongs to no parent, hence the delete below.
  mDialog->OrphanChild(cover);
  EXPECT_FALSE(IsOpaque(mDialog));
  delete cover;
}

TEST_F(OpacityTest, WindowsInsideAnOrphanedWindowStopCoveringWithIt) {
  ProbeWindow* panel = Child(mDialog, "panel", TRect(0, 0, 200, 100));
  SetOpaque(Child(panel, "cover", TRect(0, 0, 200, 100)), true);
  EXPECT_TRUE(IsOpaque(mDialog));
  mDialog->OrphanChild(panel);
  EXPECT_FALSE(IsOpaque(mDialog));
  Manager()->SafeDestroyWindow(panel);
  Send(TEvent::kEventIdle);
  EXPECT_FALSE(IsOpaque(mDialog));
}

TEST_F(OpacityTest, OpacitySpreadsDownTheStackThroughScreenSizedModalWindows) {
  ProbeModal* full = Push("full", TRect(0, 0, 0, 0));  // takes the dialog's size
  full->SetWindowSize(800, 600);
  ProbeWindow* cover = Child(full, "cover", TRect(0, 0, 800, 600));
  SetOpaque(cover, true);
  EXPECT_TRUE(IsOpaque(full));
  // The dialog below is not as large as the screen: it stays clear.
  EXPECT_FALSE(IsOpaque(mDialog));
}

TEST_F(OpacityTest, SizingComparesWithTheScreenAndFlagsWithTheModalWindow) {
  ProbeWindow* cover = Child(mDialog, "cover", TRect(0, 0, 10, 10));
  SetOpaque(cover, true);
  // 800x600 matches the screen, which is enough when sizing, but it is not the dialog's 200x100,
  // so the next SetFlags takes the opacity away.
  cover->SetWindowSize(800, 600);
  EXPECT_TRUE(IsOpaque(mDialog));
  // Re-applying the flags measures against the dialog again.
  cover->SetFlags(cover->GetFlags());
  EXPECT_FALSE(IsOpaque(mDialog));
}

TEST_F(OpacityTest, TheScreenLosesItsOpacityWhenItsSetEmpties) {
  EXPECT_TRUE(IsOpaque(mScreen));
  Manager()->PopModal("dialog");
  EXPECT_FALSE(IsOpaque(mScreen));
}

}  // namespace
