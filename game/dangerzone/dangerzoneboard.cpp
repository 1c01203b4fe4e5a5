/*
 * Keeps the score, the lives and the ending on top of the base board, and reports each outcome to
 * the view. Runs add to the total in OnMatch, while OnAtRest charges lives. Ending has two stages:
 * mEnded stops shuffles at once, and mOver follows only when no piece moves, queuing the end
 * screen. mDecided is separate, so a win can be reported while play goes on.
 */
#include "game/dangerzone/dangerzoneboard.h"

#include <algorithm>
#include <utility>

#include "game/dangerzone/dangerzoneview.h"
#include "game/dangerzone/dzresult.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The inspector's places are laid out around the default board, whatever size the board takes.
constexpr unsigned kLastDefaultCell = RMatch3Board::kDefaultGridSize - 1;

}  // namespace

RDangerZoneBoard::RDangerZoneBoard(RMatch3View* view, RDangerZoneView* game, RandomSource random,
                                   std::vector<RMatch3Slot> dangerSlots, int goal)
    : RMatch3Board(view, std::move(random)), mView(game), mDangerSlots(std::move(dangerSlots)), mGoal(goal) {}

RDangerZoneBoard::InspectorPlace RDangerZoneBoard::PlaceInspector(
    const std::vector<RMatch3Slot>& dangerSlots) {
  // A corner cell counts for both its edges: (0,7) adds to left and bottom.
  int left = 0, right = 0, bottom = 0;
  unsigned firstLeft = 8, firstRight = 8, firstBottom = 8;
  for (const RMatch3Slot& s : dangerSlots) {
    if (s.x == 0) {
      ++left;
      firstLeft = std::min(firstLeft, s.y);
    }
    if (s.x == kLastDefaultCell) {
      ++right;
      firstRight = std::min(firstRight, s.y);
    }
    if (s.y == kLastDefaultCell) {
      ++bottom;
      firstBottom = std::min(firstBottom, s.x);
    }
  }
  // Later tests override earlier ones, which settles ties. With left 1, right 2 and bottom 2, side
  // goes 2, then 1, and the last test fails. Without edge slots it ends as side 0, first 8.
  int side = 0;
  if (bottom > 0) side = 2;
  if (right >= bottom && right >= left) side = 1;
  if (bottom <= left && right <= left) side = 0;
  const unsigned first = side == 1 ? firstRight : side == 2 ? firstBottom : firstLeft;
  return {side, first};
}

// Rows grow downward, so (3,4) to (3,3) gives -kPi / 2, pointing up.
float RDangerZoneBoard::HintAngle(const RMatch3Move& move) {
  if (move.first.x == move.second.x) return move.second.y < move.first.y ? -kPi / 2 : kPi / 2;
  return move.second.x < move.first.x ? kPi : 0.0f;
}

void RDangerZoneBoard::InitializeGrid() {
  RMatch3Board::InitializeGrid();
  CleanDangerZone();
}

bool RDangerZoneBoard::IsDangerSlot(const RMatch3Slot& s) const {
  return std::find(mDangerSlots.begin(), mDangerSlots.end(), s) != mDangerSlots.end();
}

bool RDangerZoneBoard::HoldsProblemPiece(const RMatch3Slot& s) const {
  const RMatch3Token* piece = GetPiece(s.x, s.y);
  return piece && IsProblemKind(piece->mKind);
}

void RDangerZoneBoard::CleanDangerZone() {
  for (const RMatch3Slot& s : mDangerSlots) {
    if (!HoldsProblemPiece(s)) continue;
    // The predicate lists the kinds to refuse, and CreatesMatch3 keeps the replacement from
    // starting a run.
    SetPieceKind(s, DrawKind(s, [&](int kind) { return IsProblemKind(kind) || CreatesMatch3(kind, s); }));
  }
}

bool RDangerZoneBoard::IsMatchProblemPieces(const RMatch3Match& match) const {
  return std::any_of(match.slots.begin(), match.slots.end(),
                     [&](const RMatch3Slot& s) { return HoldsProblemPiece(s); });
}

int RDangerZoneBoard::NumOffendingPieces() const {
  return static_cast<int>(std::count_if(mDangerSlots.begin(), mDangerSlots.end(),
                                        [&](const RMatch3Slot& s) { return HoldsProblemPiece(s); }));
}

void RDangerZoneBoard::HandleOffendingPieces() {
  // Counted before CleanDangerZone changes these pieces. With one life left and three offenders,
  // the marks are 2, -1, -1 and mLives ends at -2.
  const int offending = NumOffendingPieces();
  if (offending == 0) return;
  for (int i = 0; i < offending; ++i) {
    // The marks fill from the left; lives go on falling below 0 without a mark.
    const int mark = kLives - mLives;
    --mLives;
    mView->OnLifeLost(mark >= 0 && mark < kLives ? mark : -1);
  }
  CleanDangerZone();
}

void RDangerZoneBoard::Shuffle() {
  if (!mEnded) RMatch3Board::Shuffle();
}

void RDangerZoneBoard::ShuffleToSolveable() {
  if (mEnded) return;
  // Random shuffles may never succeed, so the tries are bounded. After them the board is cleaned
  // in place, and the repair's filter keeps problem kinds out of danger slots.
  for (int shuffles = 0; shuffles < kMaxShuffles; ++shuffles) {
    Shuffle();
    if (IsDangerzoneClean() && IsMoveAvailable()) return;
  }
  CleanDangerZone();
  if (IsMoveAvailable()) return;
  RepairForMove([this](int kind, const RMatch3Slot& s) { return !IsProblemKind(kind) || !IsDangerSlot(s); });
}

void RDangerZoneBoard::DoSkip() {
  if (mEnded) return;
  mTotal += mGoal;
  mView->AddScore(mGoal, 1, -1);
  // Decided before RequestEnd, which would wait for moving pieces to land.
  if (IsWon()) Decide();
  RequestEnd();
}

void RDangerZoneBoard::RequestEnd() {
  mEnded = true;
  FinishAtRest();
}

// Reached from RequestEnd and from every rest, so whichever first finds an ended, still board
// finishes it. Decide precedes the queued screen, which shows the recorded result.
void RDangerZoneBoard::FinishAtRest() {
  if (!mEnded || mOver || ArePiecesMoving()) return;
  mOver = true;
  Decide();
  mView->QueueLua(kEndScreen);
}

bool RDangerZoneBoard::IsWon() const {
  return RDZResult(mTotal, mGoal, mLives).IsWin();
}

void RDangerZoneBoard::Decide() {
  if (mDecided) return;
  mDecided = true;
  mView->OnResultDecided();
}

void RDangerZoneBoard::OnNoMovesFound() {
  // Once the goal is reached the game is about to end: no reshuffle.
  if (mEnded || mTotal >= mGoal) return;
  ShuffleToSolveable();
  mView->QueueLua(kShuffleScreen);
}

void RDangerZoneBoard::OnInvalidMove() {
  mView->OnInvalidMove();
}

// Needs the run's pieces still on the board, since their kinds set the rate. Four pieces with one
// problem piece score 200 * 4 = 800.
void RDangerZoneBoard::OnMatch(const RMatch3Match& match) {
  const int points = IsMatchProblemPieces(match) ? 200 : 100;
  const int pieces = static_cast<int>(match.slots.size());
  mTotal += points * pieces;
  mView->AddScore(points, pieces, 0);
  // The winning run is saved as it scores: the game goes on until the score shown reaches the goal.
  if (IsWon()) Decide();
  mView->OnMatchScored(match, points);
}

void RDangerZoneBoard::OnHintRetrieved(const RMatch3Move& move) {
  mView->OnHint(move);
}

// Lives are charged first, so a game lost at this rest skips the tutorial and finishes at once.
void RDangerZoneBoard::OnAtRest() {
  HandleOffendingPieces();
  if (mLives < 1) mEnded = true;
  if (!mSeenTutorial && !mEnded) {
    mSeenTutorial = true;
    mView->QueueLua(kTutorialScreen);
  }
  FinishAtRest();
}
