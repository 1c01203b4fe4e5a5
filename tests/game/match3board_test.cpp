#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

#include "match3fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Four kinds in diagonals: no two neighbours in a line are equal and no swap forms a run.
std::vector<std::string> Stuck(unsigned width, unsigned height) {
  std::vector<std::string> rows(height);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) rows[y] += static_cast<char>('0' + (x + y) % 4);
  }
  return rows;
}

// The stuck board with kind 5 at the cells given.
std::vector<std::string> StuckWith(unsigned width, unsigned height, std::vector<RMatch3Slot> fives) {
  std::vector<std::string> rows = Stuck(width, height);
  for (const RMatch3Slot& s : fives) rows[s.y][s.x] = '5';
  return rows;
}

TEST_F(Match3Test, AKindCompletesARunWithTwoEqualNeighboursInALine) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  struct Case {
    const char* what;
    std::vector<RMatch3Slot> fives;
    RMatch3Slot slot;
    bool run;
  };
  for (const Case& c : {
           Case{"above and below", {{2, 1}, {2, 3}}, {2, 2}, true},
           Case{"left and right", {{1, 2}, {3, 2}}, {2, 2}, true},
           Case{"two above", {{2, 0}, {2, 1}}, {2, 2}, true},
           Case{"two below", {{2, 3}, {2, 4}}, {2, 2}, true},
           Case{"two right", {{3, 2}, {4, 2}}, {2, 2}, true},
           Case{"two left", {{0, 2}, {1, 2}}, {2, 2}, true},
           Case{"top edge, two below", {{2, 1}, {2, 2}}, {2, 0}, true},
           Case{"bottom edge, two above", {{2, 3}, {2, 2}}, {2, 4}, true},
           Case{"left edge, two right", {{1, 2}, {2, 2}}, {0, 2}, true},
           Case{"right edge, two left", {{3, 4}, {2, 4}}, {4, 4}, true},
           Case{"a gap in the line", {{2, 1}, {2, 4}}, {2, 2}, false},
           Case{"diagonal", {{1, 1}, {3, 3}}, {2, 2}, false},
           Case{"one beside, one around the corner", {{1, 2}, {2, 1}}, {2, 2}, false},
           Case{"the piece at the cell is not looked at", {{2, 2}, {2, 1}}, {2, 2}, false},
           Case{"one neighbour at the corner", {{1, 0}}, {0, 0}, false},
       }) {
    Lay(board, StuckWith(5, 5, c.fives));
    EXPECT_EQ(board.CreatesMatch3(5, c.slot), c.run) << c.what;
  }
}

TEST_F(Match3Test, ASwapCountsTheVacatedCellAsEmpty) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  // Moving (1,2) right would see itself to the left without the rule.
  Lay(board, StuckWith(5, 5, {{0, 2}, {1, 2}}));
  EXPECT_TRUE(board.CreatesMatch3(5, {2, 2}));
  EXPECT_FALSE(board.CreatesMatch3(RMatch3Slot{1, 2}, RMatch3Slot{2, 2}));
  // Two pieces of one kind swapped make no run that was not there.
  Lay(board, StuckWith(5, 5, {{1, 1}, {1, 2}}));
  EXPECT_FALSE(board.CreatesMatch3(RMatch3Slot{1, 1}, RMatch3Slot{1, 2}));
  // Either direction of a swap may make the run.
  Lay(board, StuckWith(5, 5, {{0, 0}, {1, 0}, {2, 1}}));
  EXPECT_TRUE(board.CreatesMatch3(RMatch3Slot{2, 1}, RMatch3Slot{2, 0}));
  EXPECT_TRUE(board.CreatesMatch3(RMatch3Slot{2, 0}, RMatch3Slot{2, 1}));
}

TEST_F(Match3Test, CellsAreAdjacentOnlyInARowOrAColumn) {
  EXPECT_TRUE(RMatch3Board::AreAdjacent({3, 3}, {3, 2}));
  EXPECT_TRUE(RMatch3Board::AreAdjacent({3, 3}, {4, 3}));
  EXPECT_FALSE(RMatch3Board::AreAdjacent({3, 3}, {4, 4}));
  EXPECT_FALSE(RMatch3Board::AreAdjacent({3, 3}, {3, 3}));
  EXPECT_FALSE(RMatch3Board::AreAdjacent({3, 3}, {3, 5}));
  EXPECT_FALSE(RMatch3Board::AreAdjacent({0, 0}, {0, 4294967295u}));
}

TEST_F(Match3Test, RunsAreFoundAlongRowsThenColumns) {
  RecordingBoard board(&mView, Source());
  Start(board, 6, 6, 6);
  // An L: a row of three and a column of three sharing (1,1); a row of five at the bottom.
  Lay(board, {"012301",  //
              "555230",  //
              "510123",  //
              "523012",  //
              "130123",  //
              "444442"});
  const RMatch3Board::MatchList matches = board.GetMatches();
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_THAT(Texts(matches[0].slots), ElementsAre("(0,1)", "(1,1)", "(2,1)"));
  EXPECT_THAT(Texts(matches[1].slots), ElementsAre("(0,5)", "(1,5)", "(2,5)", "(3,5)", "(4,5)"));
  EXPECT_THAT(Texts(matches[2].slots), ElementsAre("(0,1)", "(0,2)", "(0,3)"));
  EXPECT_EQ(board.GetMatches(RMatch3Match::kVertical).size(), 1u);
}

TEST_F(Match3Test, AnLScoresBothRunsAndRemovesTheSharedPieceOnce) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  Lay(board, StuckWith(5, 5, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}));
  RMatch3Board::MatchList matches = board.GetMatches();
  board.DeleteMatches(matches);
  EXPECT_THAT(mView.log, ElementsAre("match (0,0) (1,0) (2,0)", "match _ (0,1) (0,2)"));
  EXPECT_THAT(matches, IsEmpty());
  for (const RMatch3Slot& s : {RMatch3Slot{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}) {
    EXPECT_EQ(board.GetPiece(s.x, s.y), nullptr) << SlotText(s);
  }
  EXPECT_NE(board.GetPiece(0, 3), nullptr);
}

TEST_F(Match3Test, AHoleBreaksTheScanAndIsFilledBeforeRunsAreSought) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  Lay(board, StuckWith(5, 5, {{2, 0}, {3, 0}, {4, 0}}));
  board.RemovePiece({1, 0});
  EXPECT_THAT(board.GetMatches(RMatch3Match::kHorizontal), IsEmpty());
  const RMatch3Board::MatchList matches = board.GetMatches();
  ASSERT_NE(board.GetPiece(1, 0), nullptr);
  EXPECT_FALSE(board.CreatesMatch3(board.GetPiece(1, 0)->mKind, {1, 0}));
  EXPECT_EQ(mView.MotionAt(1, 0).moving, false);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_THAT(Texts(matches[0].slots), ElementsAre("(2,0)", "(3,0)", "(4,0)"));
  // Removing outside the board or from an empty cell changes nothing.
  board.RemovePiece({5, 0});
  board.RemovePiece({0, 9});
  board.RemovePiece({1, 0});
  board.RemovePiece({1, 0});
  EXPECT_EQ(board.GetPiece(1, 0), nullptr);
}

TEST_F(Match3Test, PiecesAboveAGapFallAndNewPiecesDropTogetherFromAboveTheBoard) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 6, 6);
  Lay(board, StuckWith(5, 6, {{2, 2}, {2, 3}, {2, 4}}));
  const RMatch3Token* top = board.GetPiece(2, 0);
  const RMatch3Token* second = board.GetPiece(2, 1);
  const RMatch3Token* bottom = board.GetPiece(2, 5);
  RMatch3Board::MatchList matches = board.GetMatches();
  board.DeleteMatches(matches);
  board.CompressGrid();
  EXPECT_EQ(board.GetPiece(2, 3), top);
  EXPECT_EQ(board.GetPiece(2, 4), second);
  EXPECT_EQ(board.GetPiece(2, 5), bottom);
  EXPECT_EQ(top->mSlot, (RMatch3Slot{2, 3}));
  EXPECT_EQ(mView.MotionAt(2, 3).startRow, 0);
  EXPECT_EQ(mView.MotionAt(2, 4).startRow, 1);
  EXPECT_FALSE(mView.MotionAt(2, 5).moving);
  board.FillGrid(false);
  for (unsigned y = 0; y < 3; ++y) {
    EXPECT_EQ(mView.MotionAt(2, y).startRow, static_cast<int>(y) - 3) << y;
    EXPECT_TRUE(mView.MotionAt(2, y).moving);
  }
  EXPECT_EQ(mView.CountMoving(), 5);
  EXPECT_FALSE(mView.MotionAt(1, 0).moving);
}

TEST_F(Match3Test, TheFirstFillDropsEveryPieceFromAboveTheBoardWithoutARun) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    mRandom.Seed(seed);
    RecordingBoard board(&mView, Source());
    mView.SetBoard(&board);
    board.SetNumKinds(6);
    board.InitializeGrid();
    EXPECT_EQ(mView.CountMoving(), 64);
    for (unsigned x = 0; x < 8; ++x) {
      for (unsigned y = 0; y < 8; ++y) EXPECT_EQ(mView.MotionAt(x, y).startRow, static_cast<int>(y) - 8);
    }
    EXPECT_THAT(board.GetMatches(), IsEmpty()) << Kinds(board);
  }
}

TEST_F(Match3Test, ASwapClickedThroughThePiecesOwnSlotsLeavesNothingSelected) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  board.shuffleWhenStuck = false;
  Lay(board, StuckWith(5, 5, {{1, 1}, {2, 1}, {4, 1}}));
  // As a piece window hands on a click: the slot of its own piece, which the swap moves.
  board.AttemptSelection(board.GetPiece(4, 1)->mSlot);
  board.AttemptSelection(board.GetPiece(3, 1)->mSlot);
  EXPECT_EQ(board.GetSelected(), nullptr);
  for (unsigned x = 0; x < 5; ++x) {
    for (unsigned y = 0; y < 5; ++y) EXPECT_FALSE(board.GetPiece(x, y)->mSelected) << x << "," << y;
  }
}

TEST_F(Match3Test, TheRestComesOnceTheCascadeEndsAndBeforeTheStuckBoardIsReported) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  board.shuffleWhenStuck = false;
  // A swap of (3,1) and (4,1) lines up three 5s in row 1.
  Lay(board, StuckWith(5, 5, {{1, 1}, {2, 1}, {4, 1}}));
  board.AttemptSelection({4, 1});
  board.AttemptSelection({3, 1});
  EXPECT_TRUE(board.ArePiecesMoving());
  mView.Arrive();
  ASSERT_FALSE(mView.log.empty());
  EXPECT_EQ(mView.log[0], "match (1,1) (2,1) (3,1)");
  EXPECT_EQ(std::count(mView.log.begin(), mView.log.end(), "atrest"), 0);
  ASSERT_TRUE(mView.Settle());
  if (mView.log.back() == "nomoves") mView.log.pop_back();
  EXPECT_EQ(mView.log.back(), "atrest");
  EXPECT_EQ(std::count(mView.log.begin(), mView.log.end(), "atrest"), 1);
  // A board at rest without a run or a move: the rest first, then the stuck board.
  mView.log.clear();
  Lay(board, Stuck(5, 5));
  board.ClearMatches();
  EXPECT_THAT(mView.log, ElementsAre("atrest", "nomoves"));
}

TEST_F(Match3Test, ClicksSelectSwapOrMoveTheSelection) {
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  Lay(board, StuckWith(5, 5, {{1, 1}, {2, 1}, {4, 1}}));
  auto selected = [&] { return board.GetSelected() ? SlotText(*board.GetSelected()) : std::string("none"); };

  board.AttemptSelection({0, 0});
  EXPECT_EQ(selected(), "(0,0)");
  EXPECT_TRUE(board.GetPiece(0, 0)->mSelected);
  // A neighbour whose swap forms no run: invalid, and the selection moves to it.
  board.AttemptSelection({1, 0});
  EXPECT_EQ(selected(), "(1,0)");
  EXPECT_FALSE(board.GetPiece(0, 0)->mSelected);
  // A cell further away: the selection moves without a word.
  board.AttemptSelection({4, 4});
  EXPECT_EQ(selected(), "(4,4)");
  EXPECT_THAT(mView.log, ElementsAre("invalid"));
  // The selected cell again deselects; another cell does not.
  EXPECT_FALSE(board.AttemptDeselection({4, 3}));
  EXPECT_TRUE(board.AttemptDeselection({4, 4}));
  EXPECT_EQ(selected(), "none");
  EXPECT_FALSE(board.GetPiece(4, 4)->mSelected);
  // A swap that forms a run: the pieces change cells and nothing stays selected.
  const RMatch3Token* five = board.GetPiece(4, 1);
  board.AttemptSelection({4, 1});
  board.AttemptSelection({3, 1});
  EXPECT_EQ(selected(), "none");
  EXPECT_EQ(board.GetPiece(3, 1), five);
  EXPECT_FALSE(five->mSelected);
  EXPECT_EQ(mView.CountMoving(), 2);
}

TEST_F(Match3Test, TheHintIsARealMoveBetweenNeighbours) {
  for (uint32_t seed : {11u, 12u, 13u, 14u, 15u}) {
    mRandom.Seed(seed);
    RecordingBoard board(&mView, Source());
    Start(board, 8, 8, 6);
    for (int i = 0; i < 5; ++i) {
      const RMatch3Move move = board.FindRandomMove();
      ASSERT_TRUE(move.valid);
      EXPECT_TRUE(RMatch3Board::AreAdjacent(move.first, move.second));
      EXPECT_TRUE(board.CreatesMatch3(move.first, move.second));
    }
    board.GetHint();
    ASSERT_EQ(mView.log.size(), 1u);
    EXPECT_EQ(mView.log[0].rfind("hint ", 0), 0u);
  }
  // The first move in search order: columns from the left, each from the top; above, below, right, left.
  RecordingBoard board(&mView, Source());
  Start(board, 5, 5, 6);
  Lay(board, StuckWith(5, 5, {{1, 1}, {2, 1}, {4, 1}}));
  const RMatch3Move first = board.FindPossibleMove();
  EXPECT_EQ(SlotText(first.first) + SlotText(first.second), "(3,1)(4,1)");
  // Without a move there is no hint.
  Lay(board, Stuck(5, 5));
  EXPECT_FALSE(board.IsMoveAvailable());
  EXPECT_FALSE(board.FindRandomMove().valid);
  board.GetHint();
  EXPECT_THAT(mView.log, IsEmpty());
}

TEST_F(Match3Test, AShuffleOfAStuckBoardLeavesAMove) {
  RecordingBoard board(&mView, Source());
  Start(board, 8, 8, 4);
  Lay(board, Stuck(8, 8));
  board.ShuffleToSolveable();
  EXPECT_TRUE(board.IsMoveAvailable());
  EXPECT_GT(mView.CountMoving(), 0);
  // Moving pieces rest with the shuffle's runs cleared.
  EXPECT_TRUE(mView.Settle());
  EXPECT_THAT(board.GetMatches(), IsEmpty());
}

TEST_F(Match3Test, BoardsThatCannotKeepTheRulesStillFinish) {
  struct Case {
    unsigned width, height, kinds;
  };
  for (const Case& c :
       {Case{8, 8, 2}, Case{8, 8, 1}, Case{2, 2, 3}, Case{1, 1, 6}, Case{3, 1, 2}, Case{4, 4, 0}}) {
    RecordingBoard board(&mView, Source());
    mView.SetBoard(&board);
    board.SetGridSize(c.width, c.height);
    board.SetNumKinds(c.kinds);
    board.InitializeGrid();
    board.ShuffleToSolveable();
    board.GetHint();
    board.RestoreGridIntegrity();
    SUCCEED() << c.width << "x" << c.height << " of " << c.kinds;
  }
  // Before a fill, and after a new size, the board is empty and every operation copes.
  RecordingBoard resized(&mView, Source());
  mView.SetBoard(&resized);
  resized.SetNumKinds(6);
  resized.Shuffle();
  resized.SwapPieces({0, 0}, {1, 0});
  EXPECT_THAT(resized.GetMatches(RMatch3Match::kHorizontal), IsEmpty());
  resized.InitializeGrid();
  resized.SetGridSize(3, 9);
  EXPECT_EQ(resized.GetPiece(0, 0), nullptr);
  resized.InitializeGrid();
  EXPECT_NE(resized.GetPiece(2, 8), nullptr);
  EXPECT_EQ(resized.GetPiece(3, 0), nullptr);
  EXPECT_THAT(resized.GetMatches(), IsEmpty());
  // A board without kinds holds no pieces.
  RecordingBoard empty(&mView, Source());
  mView.SetBoard(&empty);
  empty.InitializeGrid();
  EXPECT_EQ(empty.GetPiece(0, 0), nullptr);
  EXPECT_EQ(mView.CountMoving(), 0);
}

}  // namespace
