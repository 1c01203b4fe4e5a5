#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/dangerzone/match3types.h"

class RMatch3View;

// The rules of a match-three board, apart from drawing: a grid of pieces of several kinds; a swap of two
// neighbours is taken only when it forms a run of three or more equal kinds in a row or a column. Each
// time every piece has come to rest, runs are removed, the pieces above fall into the gaps, new random
// pieces drop in from above, and the cascade repeats until the board rests without runs. A game built on
// it hears of rests, runs, invalid moves, hints and boards without a move through the virtual hooks.
//
// Every random choice is the next number of the board's source reduced modulo the count. Loops that draw
// until a condition holds stop after a bounded number of draws and then try each kind in order, so that no
// board can hang.
class RMatch3Board {
 public:
  using RandomSource = std::function<uint32_t()>;
  using MatchList = std::vector<RMatch3Match>;

  // Draws after which a loop that redraws until a condition holds gives up drawing.
  static constexpr int kMaxDraws = 64;
  // Shuffles after which ShuffleToSolveable repairs the board in place.
  static constexpr int kMaxShuffles = 100;
  // Cells a side of a board that its screen does not size.
  static constexpr unsigned kDefaultGridSize = 8;

  RMatch3Board(RMatch3View* view, RandomSource random);
  virtual ~RMatch3Board();
  RMatch3Board(const RMatch3Board&) = delete;
  RMatch3Board& operator=(const RMatch3Board&) = delete;

  // The grid always has this many cells (8 by 8 at first); a new size empties it.
  void SetGridSize(unsigned width, unsigned height);
  // Set before InitializeGrid.
  void SetNumKinds(unsigned kinds) { mNumKinds = kinds; }
  unsigned GetGridW() const { return mGridW; }
  unsigned GetGridH() const { return mGridH; }
  unsigned GetNumKinds() const { return mNumKinds; }

  // Every cell emptied, then filled without a run, each piece dropping in from mGridH rows above its
  // cell.
  virtual void InitializeGrid();
  // Removes every piece.
  virtual void ClearGrid();
  // Swaps every piece with one at a random cell; runs it makes are cleared at the next rest.
  virtual void Shuffle();
  // Shuffles until a move is available.
  virtual void ShuffleToSolveable();

  // The piece at a cell, or null (an empty cell or a cell outside the grid).
  RMatch3Token* GetPiece(unsigned x, unsigned y) const;
  bool Contains(const RMatch3Slot& s) const { return s.x < mGridW && s.y < mGridH; }
  // Gives the piece at a cell another kind where it stands.
  void SetPieceKind(const RMatch3Slot& s, int kind);

  static bool AreAdjacent(const RMatch3Slot& a, const RMatch3Slot& b);
  // Whether a piece of this kind at s would complete a run of three with the pieces now on the board;
  // the piece at s itself is not looked at.
  bool CreatesMatch3(int kind, const RMatch3Slot& s) const;
  // Whether swapping the pieces at a and b would form a run; each cell counts as holding no kind while
  // the other's piece is tried in it.
  bool CreatesMatch3(const RMatch3Slot& a, const RMatch3Slot& b);

  // The selection: a click on a piece that is not selected, and on the selected piece.
  bool CanSelect(const RMatch3Slot& s);
  void AttemptSelection(const RMatch3Slot& clicked);
  bool AttemptDeselection(const RMatch3Slot& s);
  void SelectSlot(const RMatch3Slot& s);
  const RMatch3Slot* GetSelected() const { return mHasSelection ? &mSelected : nullptr; }
  // By value: callers pass slots that the swap rewrites (the selection, a piece's own).
  void SwapPieces(RMatch3Slot a, RMatch3Slot b);

  // Removal, gravity and refill.
  void RemovePiece(const RMatch3Slot& s);
  void CompressGrid();
  void FillGrid(bool noRuns);
  void AddPieceToSlot(unsigned x, unsigned y, bool noRuns, int dropRows);
  void RestoreGridIntegrity();

  // Runs along rows (kHorizontal) or columns (kVertical).
  MatchList GetMatches(RMatch3Match::EMatchType type) const;
  // Fills holes first, then the runs of the rows followed by those of the columns.
  MatchList GetMatches();
  // Scores and removes each run in list order; a cell emptied by an earlier run is skipped.
  void DeleteMatches(MatchList& matches);
  // At rest: clears runs and refills (a cascade), or reports the rest.
  void ClearMatches();

  RMatch3Move FindPossibleMove();
  RMatch3Move FindRandomMove();
  bool IsMoveAvailable() { return FindPossibleMove().valid; }
  // A random move handed to OnHintRetrieved; nothing when there is none.
  void GetHint();

  // Movements reported by the view; the end of the last one is a rest.
  bool ArePiecesMoving() const { return mPiecesMoving != 0; }
  void IncrementPiecesMoving() { ++mPiecesMoving; }
  void DecrementPiecesMoving();
  // A piece left the board while it moved: one movement fewer, and no rest.
  void DropMovingPiece() {
    if (mPiecesMoving > 0) --mPiecesMoving;
  }

  // Tells the game the grid is filled (after InitializeGrid).
  void NotifyGridInitialized() { OnGridInitialization(); }

 protected:
  // The hooks. By default only OnNoMovesFound acts: it shuffles.
  virtual void OnNoMovesFound() { Shuffle(); }
  virtual void OnInvalidMove() {}
  // Called before the run's pieces are removed.
  virtual void OnMatch(const RMatch3Match& match) {}
  virtual void OnHintRetrieved(const RMatch3Move& move) {}
  virtual void OnAtRest() {}
  virtual void OnGridInitialization() {}

  // The next random number modulo count (count above 0).
  unsigned RandomBelow(unsigned count) { return mRandom() % count; }
  // A kind for the piece at s drawn again while reject holds, at most kMaxDraws times; then the first
  // kind in order that reject refuses not; when every kind is refused, the last drawn one.
  int DrawKind(const RMatch3Slot& s, const std::function<bool(int)>& reject);
  // Changes kinds in place, cells in order and kinds in order, until a move is available without a run;
  // fit says which kinds a cell may take. False when no such change makes a move.
  bool RepairForMove(const std::function<bool(int, const RMatch3Slot&)>& fit);

  RMatch3View* View() const { return mView; }

 private:
  // Swap test of one direction: the kind of the piece at from, tried at to with from counted empty.
  bool FormsRunAfterMove(const RMatch3Slot& from, const RMatch3Slot& to);
  // Hands every swap that forms a run to visit, in search order (columns from the left, each from the top;
  // the cell above, below, to the right, to the left), until visit returns false; false then.
  template <class Visit>
  bool ForEachMove(Visit visit);
  bool IsKind(unsigned x, unsigned y, int kind) const;
  std::unique_ptr<RMatch3Token>& Cell(const RMatch3Slot& s) { return mGrid[s.x][s.y]; }

  RMatch3View* mView;
  RandomSource mRandom;
  int mPiecesMoving = 0;
  unsigned mGridW = kDefaultGridSize;
  unsigned mGridH = kDefaultGridSize;
  unsigned mNumKinds = 0;
  // [x][y], mGridW columns of mGridH cells; null is an empty cell.
  std::vector<std::vector<std::unique_ptr<RMatch3Token>>> mGrid;
  bool mHasSelection = false;
  RMatch3Slot mSelected;
};
