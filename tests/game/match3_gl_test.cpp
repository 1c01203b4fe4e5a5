#include <gtest/gtest.h>

#include <string>

#include "boardscreenfixture.h"
#include "game/dangerzone/match3.h"
#include "game/dangerzone/match3piece.h"

namespace {

// The board of the danger zone's size (8 by 8 cells of 56) on the Italian kitchen.
class GLMatch3Test : public GLBoardScreenTest {
 protected:
  void SetUp() override {
    GLBoardScreenTest::SetUp();
    Manager()->AddWindowType("RMatch3", RMatch3::ClassId());
    mBoard = Make<RMatch3>(
        "RWindow { name = 'kitchen', image = 'backgrounds/italian.png' }, "
        "RWindow { name = 'frame', x = 168, y = 68, image = 'match3/board.png' }, "
        "RMatch3 { name = 'board', x = 176, y = 76, w = 448, h = 448, gridw = 8, gridh = 8, "
        "piecew = 56, pieceh = 56, pieces = { " +
            mPieces + "} }",
        "board");
  }
  TPoint CellCentre(const RMatch3Slot& s) { return mBoard->GridToPosition(s.x, s.y, true, true); }

  RMatch3* mBoard = nullptr;
};

TEST_F(GLMatch3Test, PiecesDropInThenASwapCascadesUntilTheBoardRests) {
  ASSERT_NE(mBoard, nullptr);
  RMatch3Board* board = mBoard->GetBoard();
  EXPECT_EQ(board->GetGridW(), 8u);
  EXPECT_EQ(board->GetNumKinds(), 8u);
  EXPECT_TRUE(board->ArePiecesMoving());
  // Every piece starts a board's height above its cell, so that none shows at first.
  RMatch3Piece* corner = mBoard->GetPieceWindow(board->GetPiece(0, 7));
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetRect().top, 7 * 56 - 8 * 56);
  ASSERT_TRUE(Rest(mBoard));
  EXPECT_EQ(corner->GetRect().left, 0);
  EXPECT_EQ(corner->GetRect().top, 7 * 56);
  EXPECT_EQ(mBoard->GridToPosition(2, 3, true, true), TPoint(176 + 2 * 56 + 28, 76 + 3 * 56 + 28));

  // A swap through two clicks: the pieces change cells, runs go and new pieces fall in.
  const RMatch3Move move = board->FindPossibleMove();
  ASSERT_TRUE(move.valid);
  RMatch3Token* first = board->GetPiece(move.first.x, move.first.y);
  const TPoint a = CellCentre(move.first), b = CellCentre(move.second);
  Click(a.x, a.y);
  EXPECT_TRUE(first->mSelected);
  Click(b.x, b.y);
  EXPECT_EQ(board->GetPiece(move.second.x, move.second.y), first);
  EXPECT_EQ(board->GetSelected(), nullptr);
  // A click while pieces move is not taken.
  Click(a.x, a.y);
  EXPECT_EQ(board->GetSelected(), nullptr);
  // The swap takes half a second; a quarter of a second later the run's new pieces are on their way in.
  Ticks(48);
  EXPECT_TRUE(board->ArePiecesMoving());
  BeginFrame(0x000000FF);
  mDisplay.Screenshot("match3_cascade", TRect(0, 0, 800, 600));
  EndFrame();
  ASSERT_TRUE(Rest(mBoard));
  EXPECT_TRUE(board->GetMatches().empty());

  BeginFrame(0x000000FF);
  mDisplay.Screenshot("match3_rest", TRect(0, 0, 800, 600));
  // Every cell shows a piece: its middle is not the board's pale blue.
  for (unsigned x = 0; x < 8; ++x) {
    for (unsigned y = 0; y < 8; ++y) {
      const TPoint centre = CellCentre({x, y});
      const TColor32 c = Pixel(centre.x, centre.y);
      EXPECT_FALSE(c.Red() > 200 && c.Green() > 220 && c.Blue() > 230) << x << "," << y;
    }
  }
  EndFrame();
}

}  // namespace
