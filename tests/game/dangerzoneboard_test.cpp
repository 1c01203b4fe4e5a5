#include "game/dangerzone/dangerzoneboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "match3fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kEnd = "lua DoModal( 'scripts/dangerzoneendlevel.lua' );";
constexpr const char* kShuffle = "lua DoModal( 'scripts/dangerzoneshuffle.lua' );";
constexpr const char* kTutorial = "lua DoModal( 'scripts/dangerzonetutorial.lua' )";

// Harmless kinds 0 to 3 in diagonals (no run, no move), kinds given by cell on top; '4' at (4,6), (5,6)
// and (7,6) leaves one move, far from the danger slots of the tests.
std::vector<std::string> Layout(std::vector<std::pair<RMatch3Slot, int>> cells = {}, bool withMove = true) {
  std::vector<std::string> rows(8);
  for (unsigned y = 0; y < 8; ++y) {
    for (unsigned x = 0; x < 8; ++x) rows[y] += static_cast<char>('0' + (x + y) % 4);
  }
  if (withMove) rows[6][4] = rows[6][5] = rows[6][7] = '4';
  for (const auto& cell : cells) rows[cell.first.y][cell.first.x] = static_cast<char>('0' + cell.second);
  return rows;
}

class DangerZoneTest : public Match3Test {
 protected:
  std::unique_ptr<RDangerZoneBoard> Make(std::vector<RMatch3Slot> slots, int goal) {
    auto board = std::make_unique<RDangerZoneBoard>(&mView, &mView, Source(), std::move(slots), goal);
    board->SetSeenTutorial(true);
    Start(*board, 8, 8, 8);
    return board;
  }
};

TEST_F(DangerZoneTest, RunsScoreAHundredAPieceAndTwiceThatWithProblemPieces) {
  auto board = Make({}, 5000);
  ASSERT_EQ(board->GetTotal(), 0);
  Lay(*board,
      Layout({{{0, 0}, 5}, {{1, 0}, 5}, {{2, 0}, 5}, {{3, 0}, 5}, {{0, 3}, 4}, {{0, 4}, 4}, {{0, 5}, 4}}));
  RMatch3Board::MatchList matches = board->GetMatches();
  board->DeleteMatches(matches);
  EXPECT_THAT(mView.log, ElementsAre("score 200 x 4 type 0", "run 200 (0,0) (1,0) (2,0) (3,0)",
                                     "score 100 x 3 type 0", "run 100 (0,3) (0,4) (0,5)"));
  EXPECT_EQ(board->GetTotal(), 1100);
}

TEST_F(DangerZoneTest, ProblemPiecesInDangerSlotsCostLivesAtEachRest) {
  auto board = Make({{0, 0}, {2, 0}, {0, 2}}, 5000);
  ASSERT_EQ(board->GetLives(), 3);
  // Two at one rest: two lives, the marks filling from the left, then the slots are cleaned.
  Lay(*board, Layout({{{0, 0}, 5}, {{2, 0}, 7}, {{3, 0}, 6}}));
  EXPECT_EQ(board->NumOffendingPieces(), 2);
  board->ClearMatches();
  EXPECT_THAT(mView.log, ElementsAre("life 0", "life 1"));
  EXPECT_EQ(board->GetLives(), 1);
  EXPECT_TRUE(board->IsDangerzoneClean());
  EXPECT_EQ(board->GetPiece(3, 0)->mKind, 6);
  EXPECT_THAT(board->GetMatches(), IsEmpty());
  // Three more: the last mark, no mark beyond it, lives below zero, and the result screen asked for once.
  mView.log.clear();
  Lay(*board, Layout({{{0, 0}, 5}, {{2, 0}, 6}, {{0, 2}, 7}}));
  board->ClearMatches();
  EXPECT_THAT(mView.log, ElementsAre("life 2", "life -1", "life -1", kEnd));
  EXPECT_EQ(board->GetLives(), -2);
  mView.log.clear();
  Lay(*board, Layout({{{0, 0}, 5}}));
  board->ClearMatches();
  board->RequestEnd();
  EXPECT_THAT(mView.log, ElementsAre("life -1"));
  EXPECT_TRUE(board->HasEnded());
}

TEST_F(DangerZoneTest, TheTutorialIsAskedForAtTheFirstRestOfAPlayerWhoHasNotSeenIt) {
  RDangerZoneBoard board(&mView, &mView, Source(), {}, 5000);
  mView.SetBoard(&board);
  board.SetNumKinds(8);
  board.InitializeGrid();
  EXPECT_THAT(mView.log, IsEmpty());
  ASSERT_TRUE(mView.Settle());
  EXPECT_EQ(std::count(mView.log.begin(), mView.log.end(), kTutorial), 1);
  Lay(board, Layout());
  board.ClearMatches();
  EXPECT_EQ(std::count(mView.log.begin(), mView.log.end(), kTutorial), 1);
}

TEST_F(DangerZoneTest, AStuckBoardIsShuffledOnlyWhileTheGoalIsAhead) {
  auto board = Make({}, 300);
  Lay(*board, Layout({}, false));
  board->ClearMatches();
  EXPECT_THAT(mView.log, ElementsAre(kShuffle));
  EXPECT_TRUE(board->IsMoveAvailable());
  ASSERT_TRUE(mView.Settle());
  // With the goal reached the board stays as it is.
  Lay(*board, Layout({{{0, 7}, 4}, {{0, 6}, 4}, {{0, 5}, 4}}, false));
  RMatch3Board::MatchList matches = board->GetMatches();
  board->DeleteMatches(matches);
  board->CompressGrid();
  board->FillGrid(false);
  ASSERT_GE(board->GetTotal(), 300);
  ASSERT_TRUE(mView.Settle());
  mView.log.clear();
  Lay(*board, Layout({}, false));
  const std::string before = Kinds(*board);
  board->ClearMatches();
  EXPECT_THAT(mView.log, IsEmpty());
  EXPECT_EQ(Kinds(*board), before);
}

TEST_F(DangerZoneTest, AShuffleNeverLeavesAProblemPieceInADangerSlot) {
  std::vector<RMatch3Slot> slots;
  for (unsigned i = 0; i < 8; ++i) {
    slots.push_back({i, 0});
    slots.push_back({i, 7});
    slots.push_back({0, i});
  }
  for (uint32_t seed : {21u, 22u, 23u}) {
    mRandom.Seed(seed);
    auto board = Make(slots, 5000);
    // Mostly problem kinds, and not a move anywhere.
    std::vector<std::string> rows(8);
    for (unsigned y = 0; y < 8; ++y) {
      for (unsigned x = 0; x < 8; ++x) rows[y] += static_cast<char>('4' + (x + y) % 4);
    }
    Lay(*board, rows);
    board->ShuffleToSolveable();
    EXPECT_TRUE(board->IsDangerzoneClean()) << Kinds(*board);
    EXPECT_TRUE(board->IsMoveAvailable()) << Kinds(*board);
  }
}

TEST_F(DangerZoneTest, TheFirstFillLeavesTheDangerSlotsClean) {
  std::vector<RMatch3Slot> everywhere;
  for (unsigned x = 0; x < 8; ++x) {
    for (unsigned y = 0; y < 8; ++y) everywhere.push_back({x, y});
  }
  for (uint32_t seed : {31u, 32u, 33u}) {
    mRandom.Seed(seed);
    RDangerZoneBoard board(&mView, &mView, Source(), everywhere, 5000);
    mView.SetBoard(&board);
    board.SetNumKinds(8);
    board.InitializeGrid();
    EXPECT_TRUE(board.IsDangerzoneClean());
    EXPECT_THAT(board.GetMatches(), IsEmpty()) << Kinds(board);
  }
}

TEST_F(DangerZoneTest, ASkipAddsTheGoalAndEndsTheGameOnce) {
  auto board = Make({}, 4000);
  board->DoSkip();
  board->RequestEnd();
  EXPECT_THAT(mView.log, ElementsAre("score 4000 x 1 type -1", kEnd));
  EXPECT_EQ(board->GetTotal(), 4000);
  EXPECT_TRUE(board->IsWon());
  EXPECT_EQ(mView.decided, 1);
}

// The result is told once, as soon as it is certain: a win as its run scores, though the game goes on
// until the score shown reaches the goal; a loss as the game ends.
TEST_F(DangerZoneTest, TheResultIsDecidedOnceAsSoonAsItIsCertain) {
  for (const int goal : {1100, 1101}) {
    auto board = Make({}, goal);
    Lay(*board,
        Layout({{{0, 0}, 5}, {{1, 0}, 5}, {{2, 0}, 5}, {{3, 0}, 5}, {{0, 3}, 4}, {{0, 4}, 4}, {{0, 5}, 4}}));
    RMatch3Board::MatchList matches = board->GetMatches();
    board->DeleteMatches(matches);
    const bool won = goal == 1100;
    EXPECT_EQ(board->IsWon(), won) << goal;
    EXPECT_EQ(mView.decided, won ? 1 : 0) << goal;
    board->RequestEnd();
    board->RequestEnd();
    EXPECT_EQ(mView.decided, 1) << goal;
    mView.decided = 0;
  }
}

// A game that ends with a swap in flight (the time runs out) takes no skip and no shuffle; the swap lands
// and scores, and the result is decided once the board is at rest, with its screen asked for then: a win
// when the landing run reaches the goal, a loss when it does not.
TEST_F(DangerZoneTest, AnEndWithASwapInFlightIsDecidedAtRest) {
  for (const int goal : {300, 5000}) {
    auto board = Make({}, goal);
    Lay(*board, Layout());
    board->SwapPieces({7, 6}, {6, 6});
    ASSERT_TRUE(board->ArePiecesMoving());
    board->RequestEnd();
    board->DoSkip();
    EXPECT_TRUE(board->HasEnded());
    EXPECT_FALSE(board->IsOver());
    EXPECT_EQ(mView.decided, 0) << goal;
    EXPECT_THAT(mView.log, IsEmpty()) << goal;
    ASSERT_TRUE(mView.Settle());
    EXPECT_GE(board->GetTotal(), 300);
    EXPECT_EQ(board->IsWon(), goal == 300) << goal;
    EXPECT_TRUE(board->IsOver());
    EXPECT_EQ(mView.decided, 1) << goal;
    EXPECT_EQ(std::count(mView.log.begin(), mView.log.end(), kEnd), 1) << goal;
    EXPECT_EQ(std::count(mView.log.begin(), mView.log.end(), kShuffle), 0) << goal;
    // A script's shuffle moves nothing either.
    const std::string kinds = Kinds(*board);
    board->Shuffle();
    board->ShuffleToSolveable();
    EXPECT_EQ(Kinds(*board), kinds) << goal;
    EXPECT_FALSE(board->ArePiecesMoving()) << goal;
    mView.decided = 0;
  }
}

TEST(DangerZoneInspector, StandsBesideTheEdgeWithTheMostDangerSlots) {
  struct Case {
    std::vector<RMatch3Slot> slots;
    int side;
    unsigned first;
  };
  for (const Case& c : {
           Case{{}, 0, 8},
           Case{{{3, 3}}, 0, 8},
           Case{{{0, 5}, {0, 3}}, 0, 3},
           Case{{{7, 5}, {7, 2}}, 1, 2},
           Case{{{5, 7}, {3, 7}}, 2, 3},
           Case{{{7, 4}, {2, 7}}, 1, 4},
           Case{{{0, 4}, {7, 1}}, 0, 4},
           Case{{{0, 4}, {4, 7}}, 0, 4},
           Case{{{7, 1}, {4, 7}, {6, 7}}, 2, 4},
           Case{{{7, 7}}, 1, 7},
           Case{{{0, 7}}, 0, 7},
       }) {
    const RDangerZoneBoard::InspectorPlace place = RDangerZoneBoard::PlaceInspector(c.slots);
    EXPECT_EQ(place.side, c.side) << testing::PrintToString(Texts(c.slots));
    EXPECT_EQ(place.first, c.first) << testing::PrintToString(Texts(c.slots));
  }
}

TEST(DangerZoneHint, TheArrowPointsFromTheFirstCellToTheSecond) {
  const float pi = 3.14159265f;
  struct Case {
    RMatch3Slot first, second;
    float angle;
  };
  for (const Case& c : {Case{{3, 3}, {3, 2}, -pi / 2}, Case{{3, 3}, {3, 4}, pi / 2}, Case{{3, 3}, {2, 3}, pi},
                        Case{{3, 3}, {4, 3}, 0.0f}}) {
    EXPECT_NEAR(RDangerZoneBoard::HintAngle({c.first, c.second, true}), c.angle, 1e-5f)
        << SlotText(c.first) << SlotText(c.second);
  }
}

}  // namespace
