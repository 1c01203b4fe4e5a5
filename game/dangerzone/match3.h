#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/str.h"
#include "game/dangerzone/match3board.h"
#include "game/dangerzone/match3view.h"
#include "toolkit/window/game.h"

class RMatch3Piece;
class TBoundGlobals;
class TTexture;
TWindow* RMatch3DynamicCreate();

// A match-three board on the screen: the board's rules (RMatch3Board, or a game's board made by
// CreateBoard) shown as a grid of bouncing piece windows. Scripts create it as "RMatch3" with the style
// keys "gridw", "gridh" (cells, 8 by 8), "piecew", "pieceh" (cell size, 50 by 50) and "pieces" (the
// pictures of the kinds, in kind order). The Lua globals "Shuffle", "ShuffleToSolveable" and "GetHint"
// act on the last board made, and do nothing once it is gone.
//
// It is the playing field of its screen (RGame): it has the keyboard, and Escape pauses.
class RMatch3 : public RGame, public RMatch3View {
  HM_CREATABLE_WINDOW(RMatch3, RGame)

 public:
  RMatch3();
  ~RMatch3() override;

  // Reads the style, makes the board and fills it (every piece drops in from above), then tells the
  // board's game the grid is ready.
  void PostChildrenInit(TWindowStyle& style) override;
  // Marks the screen for redrawing at every tick.
  bool OnTaskAnimate() override;

  // Null before PostChildrenInit.
  RMatch3Board* GetBoard() const { return mBoard.get(); }
  // The cell's top-left corner (its centre with centre) in the board's client coordinates, or on the
  // screen with screen.
  TPoint GridToPosition(unsigned x, unsigned y, bool centre, bool screen) const;
  // The window showing the piece, or null.
  RMatch3Piece* GetPieceWindow(const RMatch3Token* token) const;
  const std::shared_ptr<TTexture>& GetKindTexture(int kind) const;
  // The picture the style's "pieces" list names for the kind ("" for none), loaded or not.
  str GetKindPicture(int kind) const;

  // The board's view: piece windows follow the board's pieces.
  void OnPieceAdded(RMatch3Token& piece) override;
  void OnPieceChanged(RMatch3Token& piece) override;
  void OnPieceRemoved(RMatch3Token& piece) override;
  void RefreshPosition(RMatch3Token& piece, int dropRows, bool animate) override;

  unsigned mPieceW = 50;
  unsigned mPieceH = 50;

 protected:
  // The board's rules; a game returns its own board here.
  virtual std::unique_ptr<RMatch3Board> CreateBoard();
  // A new piece window; a game returns its own piece class here.
  virtual RMatch3Piece* CreateNewPiece();
  // The platform's random generator.
  static RMatch3Board::RandomSource PlatformRandom();
  // The Lua globals bound to this board, which a game adds to.
  TBoundGlobals& Globals() { return *mGlobals; }

 private:
  // The Lua globals (match3lua.cpp).
  void BindGlobals();
  void LuaShuffle();
  void LuaShuffleToSolveable();
  void LuaGetHint();

  std::unique_ptr<RMatch3Board> mBoard;
  std::vector<std::shared_ptr<TTexture>> mKindTextures;
  std::vector<str> mKindPictures;
  std::unordered_map<const RMatch3Token*, RMatch3Piece*> mPieces;
  std::unique_ptr<TBoundGlobals> mGlobals;
};
