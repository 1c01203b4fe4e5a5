/*
 * Runs the board as a loop driven by the count of moving pieces. A click goes through
 * AttemptSelection to SwapPieces, the view moves the pieces, and the end of the last movement
 * makes DecrementPiecesMoving call ClearMatches. That either reports a rest or removes runs,
 * compresses and refills the grid, which sets pieces moving again. mGrid owns the pieces, and each
 * piece's mSlot must name the cell holding it, so code that moves a piece updates both before it
 * tells the view.
 */
#include "game/dangerzone/match3board.h"

#include <utility>

#include "core/debug.h"
#include "game/dangerzone/match3view.h"

RMatch3Board::RMatch3Board(RMatch3View* view, RandomSource random) : mView(view), mRandom(std::move(random)) {
  // mGrid is still empty here, so SetGridSize skips ClearGrid and the view hears nothing during
  // construction.
  SetGridSize(mGridW, mGridH);
}

// The view's pictures of the pieces go with the view: nothing is reported here.
RMatch3Board::~RMatch3Board() = default;

void RMatch3Board::SetGridSize(unsigned width, unsigned height) {
  // The old pieces go while mGridW and mGridH still describe the grid, since ClearGrid loops over
  // them and RemovePiece checks slots against them.
  if (!mGrid.empty()) ClearGrid();
  mGridW = width;
  mGridH = height;
  mGrid.clear();
  mGrid.resize(mGridW);
  for (auto& column : mGrid) column.resize(mGridH);
}

void RMatch3Board::InitializeGrid() {
  ClearGrid();
  FillGrid(true);
}

void RMatch3Board::ClearGrid() {
  for (unsigned x = 0; x < mGridW; ++x) {
    for (unsigned y = 0; y < mGridH; ++y) RemovePiece({x, y});
  }
}

RMatch3Token* RMatch3Board::GetPiece(unsigned x, unsigned y) const {
  return Contains({x, y}) ? mGrid[x][y].get() : nullptr;
}

void RMatch3Board::SetPieceKind(const RMatch3Slot& s, int kind) {
  RMatch3Token* piece = GetPiece(s.x, s.y);
  if (!piece) return;
  piece->mKind = kind;
  mView->OnPieceChanged(*piece);
}

bool RMatch3Board::AreAdjacent(const RMatch3Slot& a, const RMatch3Slot& b) {
  // Coordinates are unsigned, so the smaller is taken from the larger; 2 - 3 would wrap to a huge
  // number.
  auto apart = [](unsigned p, unsigned q) { return p > q ? p - q : q - p; };
  return (a.x == b.x && apart(a.y, b.y) == 1) || (a.y == b.y && apart(a.x, b.x) == 1);
}

bool RMatch3Board::IsKind(unsigned x, unsigned y, int kind) const {
  const RMatch3Token* piece = GetPiece(x, y);
  return piece && piece->mKind == kind;
}

bool RMatch3Board::CreatesMatch3(int kind, const RMatch3Slot& s) const {
  const unsigned x = s.x;
  const unsigned y = s.y;
  const bool up = y > 0 && IsKind(x, y - 1, kind);
  const bool down = y + 1 < mGridH && IsKind(x, y + 1, kind);
  const bool right = x + 1 < mGridW && IsKind(x + 1, y, kind);
  const bool left = x > 0 && IsKind(x - 1, y, kind);
  // A run is completed from the middle or from an end: equal kinds at x = 3 and x = 5 complete one
  // at x = 4, and so do equal kinds at x = 5 and x = 6, which the tests two cells away find.
  if ((up && down) || (right && left)) return true;
  if (up && y >= 2 && IsKind(x, y - 2, kind)) return true;
  if (down && y + 2 <= mGridH - 1 && IsKind(x, y + 2, kind)) return true;
  if (right && x + 2 <= mGridW - 1 && IsKind(x + 2, y, kind)) return true;
  return left && x >= 2 && IsKind(x - 2, y, kind);
}

bool RMatch3Board::FormsRunAfterMove(const RMatch3Slot& from, const RMatch3Slot& to) {
  RMatch3Token* piece = GetPiece(from.x, from.y);
  const int kind = piece->mKind;
  // The piece must not count as its own neighbour. In a row of kinds 3 3 5, moving the 3 at x = 1
  // to x = 2 would otherwise see 3s at x = 1 and x = 0 and report a run that the swap does not
  // make.
  piece->mKind = -1;
  const bool run = CreatesMatch3(kind, to);
  piece->mKind = kind;
  return run;
}

bool RMatch3Board::CreatesMatch3(const RMatch3Slot& a, const RMatch3Slot& b) {
  // An empty cell takes no part in a swap, and FormsRunAfterMove relies on this when it reads the
  // piece without a check.
  if (!GetPiece(a.x, a.y) || !GetPiece(b.x, b.y)) return false;
  const bool first = FormsRunAfterMove(a, b);
  const bool second = FormsRunAfterMove(b, a);
  return first || second;
}

bool RMatch3Board::CanSelect(const RMatch3Slot& s) {
  if (!mHasSelection || s == mSelected) return true;
  return AreAdjacent(mSelected, s) && CreatesMatch3(mSelected, s);
}

void RMatch3Board::AttemptSelection(const RMatch3Slot& clicked) {
  // A copy: the caller's slot may be the clicked piece's own, which the swap below rewrites.
  const RMatch3Slot s = clicked;
  if (CanSelect(s)) {
    if (!mHasSelection) {
      SelectSlot(s);
      return;
    }
    // The selection follows the selected piece to s; the runs are resolved once the pieces arrive.
    SwapPieces(mSelected, s);
    AttemptDeselection(s);
    return;
  }
  // CanSelect refuses distant cells as well as neighbours whose swap makes no run; just the second
  // case is an invalid move. In both cases the selection passes to the clicked piece.
  if (AreAdjacent(mSelected, s)) OnInvalidMove();
  AttemptDeselection(mSelected);
  SelectSlot(s);
}

void RMatch3Board::SelectSlot(const RMatch3Slot& s) {
  RMatch3Token* piece = GetPiece(s.x, s.y);
  if (!piece) return;
  mHasSelection = true;
  mSelected = s;
  piece->mSelected = true;
  mView->OnPieceChanged(*piece);
}

bool RMatch3Board::AttemptDeselection(const RMatch3Slot& s) {
  if (!mHasSelection || s != mSelected) return false;
  mHasSelection = false;
  if (RMatch3Token* piece = GetPiece(s.x, s.y)) {
    piece->mSelected = false;
    mView->OnPieceChanged(*piece);
  }
  return true;
}

void RMatch3Board::SwapPieces(const RMatch3Slot a, const RMatch3Slot b) {
  if (!Contains(a) || !Contains(b)) return;
  std::swap(Cell(a), Cell(b));
  for (const RMatch3Slot& s : {a, b}) {
    if (RMatch3Token* piece = GetPiece(s.x, s.y)) {
      piece->mSlot = s;
      mView->RefreshPosition(*piece, 0, true);
    }
  }
  // The else matters: a second plain test would find mSelected already set to b and move it back
  // to a.
  if (mHasSelection && mSelected == a) {
    mSelected = b;
  } else if (mHasSelection && mSelected == b) {
    mSelected = a;
  }
}

void RMatch3Board::RemovePiece(const RMatch3Slot& s) {
  if (!Contains(s)) {
    WriteDbg("MATCH3: Invalid Slot Removal (%d,%d)", s.x, s.y);
    return;
  }
  std::unique_ptr<RMatch3Token>& cell = Cell(s);
  if (!cell) return;
  if (mHasSelection && mSelected == s) mHasSelection = false;
  // The view looks the piece up by its address and may still read it, so it is told before the
  // token is freed.
  mView->OnPieceRemoved(*cell);
  cell.reset();
}

// Keeps the order of the pieces and leaves the holes on top. In a column of five with holes at
// rows 4 and 2, the piece at 3 falls to 4, the one at 1 to 3 and the one at 0 to 2, so rows 0 and
// 1 end up empty.
void RMatch3Board::CompressGrid() {
  for (unsigned x = 0; x < mGridW; ++x) {
    bool known = false;
    unsigned lowestEmpty = 0;
    // The index is tested before it is lowered, so the unsigned y runs from mGridH - 1 to 0 and
    // stops without wrapping.
    for (unsigned y = mGridH; y-- > 0;) {
      if (!known) {
        if (!mGrid[x][y]) {
          known = true;
          lowestEmpty = y;
        }
        continue;
      }
      if (!mGrid[x][y]) continue;
      mGrid[x][lowestEmpty] = std::move(mGrid[x][y]);
      RMatch3Token& piece = *mGrid[x][lowestEmpty];
      piece.mSlot.y = lowestEmpty;
      mView->RefreshPosition(piece, 0, true);
      --lowestEmpty;
    }
  }
}

void RMatch3Board::FillGrid(bool noRuns) {
  for (unsigned x = 0; x < mGridW; ++x) {
    int drop = 0;
    for (unsigned y = mGridH; y-- > 0;) {
      if (mGrid[x][y]) continue;
      // The lowest hole sets how far the column's new pieces fall, so that they fall together.
      if (drop == 0) drop = static_cast<int>(y) + 1;
      AddPieceToSlot(x, y, noRuns, drop);
    }
  }
}

int RMatch3Board::DrawKind(const RMatch3Slot& s, const std::function<bool(int)>& reject) {
  int kind = static_cast<int>(RandomBelow(mNumKinds));
  for (int draws = 1; draws < kMaxDraws && reject(kind); ++draws)
    kind = static_cast<int>(RandomBelow(mNumKinds));
  // The loop also ends when the draws run out, so the last kind has to be tested once more.
  if (!reject(kind)) return kind;
  for (int k = 0; k < static_cast<int>(mNumKinds); ++k) {
    if (!reject(k)) return k;
  }
  WriteDbg("MATCH3: No fitting kind at (%d,%d)", s.x, s.y);
  return kind;
}

void RMatch3Board::AddPieceToSlot(unsigned x, unsigned y, bool noRuns, int dropRows) {
  const RMatch3Slot s{x, y};
  // A board without kinds holds no pieces.
  if (!Contains(s) || mNumKinds == 0) return;
  auto piece = std::make_unique<RMatch3Token>();
  piece->mSlot = s;
  piece->mKind = noRuns ? DrawKind(s, [&](int kind) { return CreatesMatch3(kind, s); })
                        : static_cast<int>(RandomBelow(mNumKinds));
  RMatch3Token& added = *piece;
  // The order counts: the piece is in the grid before the view hears of it, and its window exists
  // before RefreshPosition looks for it.
  Cell(s) = std::move(piece);
  mView->OnPieceAdded(added);
  // A negative dropRows, as RestoreGridIntegrity passes, puts the piece in place without
  // animation.
  mView->RefreshPosition(added, dropRows, dropRows >= 0);
}

void RMatch3Board::RestoreGridIntegrity() {
  if (mNumKinds == 0) return;
  for (unsigned x = 0; x < mGridW; ++x) {
    for (unsigned y = 0; y < mGridH; ++y) {
      if (mGrid[x][y]) continue;
      WriteDbg("MATCH3: Invalid Slot Pos (%d,%d)", x, y);
      AddPieceToSlot(x, y, true, -1);
    }
  }
}

RMatch3Board::MatchList RMatch3Board::GetMatches(RMatch3Match::EMatchType type) const {
  const bool rows = type == RMatch3Match::kHorizontal;
  const unsigned lines = rows ? mGridH : mGridW;
  const unsigned length = rows ? mGridW : mGridH;
  MatchList result;
  RMatch3Match open;
  auto close = [&] {
    if (!open.slots.empty()) result.push_back(std::move(open));
    // A moved-from vector has no guaranteed content, so it is cleared before the next run uses it.
    open.slots.clear();
  };
  for (unsigned line = 0; line < lines; ++line) {
    close();
    int run = 1;
    int previous = -1;
    for (unsigned i = 0; i < length; ++i) {
      const RMatch3Slot s = rows ? RMatch3Slot{i, line} : RMatch3Slot{line, i};
      const RMatch3Token* piece = GetPiece(s.x, s.y);
      if (!piece) {
        WriteDbg("MATCH3: Breaking Loop, Invalid Slot Pos (%d,%d)", s.x, s.y);
        // A hole ends the scan of this line alone; a run still open is stored by the close before
        // the next line or after the last one.
        break;
      }
      if (piece->mKind == previous) {
        ++run;
        // A run is stored from its third piece on, together with the two before it. Equal kinds at
        // i = 1 to 4 add slots 1, 2 and 3 at i = 3, then slot 4 at i = 4.
        if (run == 3) {
          for (unsigned back = 2; back > 0; --back) {
            open.slots.push_back(rows ? RMatch3Slot{i - back, line} : RMatch3Slot{line, i - back});
          }
          open.slots.push_back(s);
        } else if (run > 3) {
          open.slots.push_back(s);
        }
      } else {
        close();
        run = 1;
      }
      previous = piece->mKind;
    }
  }
  close();
  return result;
}

RMatch3Board::MatchList RMatch3Board::GetMatches() {
  // The scan of a line stops at a hole and would miss runs beyond it.
  RestoreGridIntegrity();
  MatchList matches = GetMatches(RMatch3Match::kHorizontal);
  MatchList columns = GetMatches(RMatch3Match::kVertical);
  matches.insert(matches.end(), std::make_move_iterator(columns.begin()),
                 std::make_move_iterator(columns.end()));
  return matches;
}

void RMatch3Board::DeleteMatches(MatchList& matches) {
  for (const RMatch3Match& match : matches) {
    // Crossing runs are reported one by one, so a cell they share can already be empty when
    // OnMatch gets the later run.
    OnMatch(match);
    for (const RMatch3Slot& s : match.slots) RemovePiece(s);
  }
  matches.clear();
}

void RMatch3Board::ClearMatches() {
  MatchList matches = GetMatches();
  if (matches.empty() && !IsMoveAvailable()) {
    // The rest is reported first, because OnNoMovesFound shuffles by default and can set pieces
    // moving again.
    OnAtRest();
    OnNoMovesFound();
    return;
  }
  if (matches.empty()) {
    OnAtRest();
    return;
  }
  // A cascade: the falling and new pieces move, and their rest clears again.
  DeleteMatches(matches);
  CompressGrid();
  // Refilled pieces may form runs by chance; these are what the next rest clears.
  FillGrid(false);
}

template <class Visit>
bool RMatch3Board::ForEachMove(Visit visit) {
  for (unsigned x = 0; x < mGridW; ++x) {
    for (unsigned y = 0; y < mGridH; ++y) {
      const RMatch3Slot s{x, y};
      RMatch3Slot neighbours[4];
      int count = 0;
      if (y > 0) neighbours[count++] = {x, y - 1};
      if (y + 1 < mGridH) neighbours[count++] = {x, y + 1};
      if (x + 1 < mGridW) neighbours[count++] = {x + 1, y};
      if (x > 0) neighbours[count++] = {x - 1, y};
      for (int i = 0; i < count; ++i) {
        // CreatesMatch3 gives the same answer in both directions, so a swap is visited twice, once
        // from each of its cells.
        if (CreatesMatch3(s, neighbours[i]) && !visit(RMatch3Move{s, neighbours[i], true})) return false;
      }
    }
  }
  return true;
}

RMatch3Move RMatch3Board::FindPossibleMove() {
  RMatch3Move found;
  ForEachMove([&found](const RMatch3Move& move) {
    found = move;
    return false;
  });
  return found;
}

RMatch3Move RMatch3Board::FindRandomMove() {
  std::vector<RMatch3Move> moves;
  ForEachMove([&moves](const RMatch3Move& move) {
    moves.push_back(move);
    return true;
  });
  // Without this test RandomBelow would divide by zero. Each swap being listed twice does not
  // favour one over another.
  if (moves.empty()) return RMatch3Move();
  return moves[RandomBelow(static_cast<unsigned>(moves.size()))];
}

void RMatch3Board::GetHint() {
  const RMatch3Move move = FindRandomMove();
  if (move.valid) OnHintRetrieved(move);
}

void RMatch3Board::DecrementPiecesMoving() {
  if (mPiecesMoving < 1) return;
  // Just the step from 1 to 0 is a rest, so a surplus report, stopped above, cannot clear the
  // board a second time.
  if (--mPiecesMoving == 0) ClearMatches();
}

void RMatch3Board::Shuffle() {
  for (unsigned x = 0; x < mGridW; ++x) {
    for (unsigned y = 0; y < mGridH; ++y) {
      const unsigned r = RandomBelow(mGridH);
      const unsigned c = RandomBelow(mGridW);
      SwapPieces({x, y}, {c, r});
    }
  }
}

bool RMatch3Board::RepairForMove(const std::function<bool(int, const RMatch3Slot&)>& fit) {
  for (unsigned x = 0; x < mGridW; ++x) {
    for (unsigned y = 0; y < mGridH; ++y) {
      const RMatch3Slot s{x, y};
      RMatch3Token* piece = GetPiece(x, y);
      if (!piece) continue;
      const int kept = piece->mKind;
      for (int kind = 0; kind < static_cast<int>(mNumKinds); ++kind) {
        // The test does not read the piece at s, so a kind left there by the previous try does not
        // disturb it.
        if (kind == kept || !fit(kind, s) || CreatesMatch3(kind, s)) continue;
        piece->mKind = kind;
        // The search for a move reads the grid, so the tried kind must already be in the piece;
        // the view learns of it only once it is kept.
        if (IsMoveAvailable()) {
          mView->OnPieceChanged(*piece);
          return true;
        }
      }
      // No kind helped at this cell, so its own comes back before the next cell is tried; at most
      // one piece ends up changed.
      piece->mKind = kept;
    }
  }
  WriteDbg("MATCH3: No move can be made on this board");
  return false;
}

void RMatch3Board::ShuffleToSolveable() {
  for (int shuffles = 0; shuffles < kMaxShuffles; ++shuffles) {
    Shuffle();
    if (IsMoveAvailable()) return;
  }
  // After kMaxShuffles failed shuffles one piece's kind is changed instead, with any kind allowed
  // in any cell.
  RepairForMove([](int, const RMatch3Slot&) { return true; });
}
