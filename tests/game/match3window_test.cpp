/*
 * Builds a match-3 window from a style script without drawing it, checks the grid sizes and cell
 * positions that result, then calls its script functions both before and after the window is
 * deleted.
 */
#include <gtest/gtest.h>

#include "game/dangerzone/match3.h"
#include "toolkit/toolkitfixture.h"

namespace {

class Match3WindowTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    // The type name must be registered before a script can create an RMatch3 by it.
    Manager()->AddWindowType("RMatch3", RMatch3::ClassId());
  }
};

TEST_F(Match3WindowTest, TheStyleSizesTheBoardAndItsGlobalsOutliveItQuietly) {
  RMatch3* window =
      Make<RMatch3>("RMatch3 { name = 'board', gridw = 5, gridh = 4, piecew = 30, pieceh = 20 }", "board");
  ASSERT_NE(window->GetBoard(), nullptr);
  EXPECT_EQ(window->GetBoard()->GetGridW(), 5u);
  EXPECT_EQ(window->GetBoard()->GetGridH(), 4u);
  EXPECT_EQ(window->GridToPosition(2, 3, false, false), TPoint(60, 60));
  // Centring adds half a piece: 60 + 30 / 2 = 75 and 60 + 20 / 2 = 70.
  EXPECT_EQ(window->GridToPosition(2, 3, true, false), TPoint(75, 70));
  // Without "pieces" the board has no kinds and stays empty.
  EXPECT_EQ(window->GetBoard()->GetNumKinds(), 0u);
  EXPECT_EQ(window->GetBoard()->GetPiece(0, 0), nullptr);
  EXPECT_EQ(Run("Shuffle(); ShuffleToSolveable(); GetHint()"), "MATCH3: No move can be made on this board\n");
  // Detached first, so the parent keeps no pointer to the deleted window.
  window->GetParent()->OrphanChild(window);
  delete window;
  EXPECT_EQ(Run("Shuffle(); ShuffleToSolveable(); GetHint()"), "");
}

}  // namespace
