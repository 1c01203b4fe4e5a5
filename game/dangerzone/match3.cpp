/*
 * Shows a match-three board by pairing each of its pieces with a child window. PostChildrenInit
 * reads the style, makes the board and fills it; from then on the board drives the windows through
 * OnPieceAdded, OnPieceChanged, OnPieceRemoved and RefreshPosition. These find the window in
 * mPieces, which is keyed by the token's address, so an entry has to go before the board frees its
 * token.
 */
#include "game/dangerzone/match3.h"

#include <utility>

#include "game/dangerzone/match3piece.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "script/boundglobals.h"
#include "script/luatable.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

TWindow* RMatch3DynamicCreate() {
  return new RMatch3;
}

RMatch3::RMatch3() {
  BindGlobals();
}

// The globals go first; the pieces, children of the board, go with the window.
RMatch3::~RMatch3() {
  mGlobals.reset();
  mPieces.clear();
}

RMatch3Board::RandomSource RMatch3::PlatformRandom() {
  return [] { return TPlatform::GetInstance()->Rand(); };
}

// Called from PostChildrenInit and not from the constructor, where a derived game's override would
// not be reached yet.
std::unique_ptr<RMatch3Board> RMatch3::CreateBoard() {
  return std::make_unique<RMatch3Board>(this, PlatformRandom());
}

RMatch3Piece* RMatch3::CreateNewPiece() {
  return new RMatch3Piece;
}

void RMatch3::PostChildrenInit(TWindowStyle& style) {
  RGame::PostChildrenInit(style);
  mBoard = CreateBoard();
  const int width = style.GetInt("gridw", int(mBoard->GetGridW()));
  const int height = style.GetInt("gridh", int(mBoard->GetGridH()));
  // Negative style values become 0 first; cast straight to unsigned, -1 would ask for 4294967295
  // columns.
  mBoard->SetGridSize(unsigned(std::max(width, 0)), unsigned(std::max(height, 0)));
  mPieceW = unsigned(std::max(style.GetInt("piecew", int(mPieceW)), 0));
  mPieceH = unsigned(std::max(style.GetInt("pieceh", int(mPieceH)), 0));
  if (std::unique_ptr<TLuaTable> pieces = style.GetTable("pieces")) {
    const int kinds = pieces->GetSize();
    mKindTextures.clear();
    mKindPictures.clear();
    // Lua lists count from 1 and kinds from 0, so entry 1 becomes kind 0.
    for (int i = 1; i <= kinds; ++i) {
      mKindPictures.push_back(pieces->GetString(i, ""));
      mKindTextures.push_back(TTexture::Get(mKindPictures.back(), 0));
    }
    mBoard->SetNumKinds(unsigned(kinds));
  }
  // Filling calls OnPieceAdded at once, which needs the cell size, and a board without kinds stays
  // empty, so the settings above must come first.
  mBoard->InitializeGrid();
  mBoard->NotifyGridInitialized();
}

bool RMatch3::OnTaskAnimate() {
  RGame::OnTaskAnimate();
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
  return true;
}

TPoint RMatch3::GridToPosition(unsigned x, unsigned y, bool centre, bool screen) const {
  // With 50 by 50 cells, cell (2, 1) starts at (100, 50) and has its centre at (125, 75).
  TPoint point(int32_t(x * mPieceW), int32_t(y * mPieceH));
  if (centre) {
    point.x += int32_t(mPieceW / 2);
    point.y += int32_t(mPieceH / 2);
  }
  if (screen) ClientToScreen(&point);
  return point;
}

RMatch3Piece* RMatch3::GetPieceWindow(const RMatch3Token* token) const {
  const auto found = mPieces.find(token);
  return found == mPieces.end() ? nullptr : found->second;
}

str RMatch3::GetKindPicture(int kind) const {
  return kind >= 0 && size_t(kind) < mKindPictures.size() ? mKindPictures[size_t(kind)] : str();
}

const std::shared_ptr<TTexture>& RMatch3::GetKindTexture(int kind) const {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::shared_ptr<TTexture> none;
  return kind >= 0 && size_t(kind) < mKindTextures.size() ? mKindTextures[size_t(kind)] : none;
}

void RMatch3::OnPieceAdded(RMatch3Token& token) {
  RMatch3Piece* piece = CreateNewPiece();
  AdoptChild(piece, true);
  piece->SetWindowSize(mPieceW, mPieceH);
  piece->Attach(this, &token);
  mPieces[&token] = piece;
}

void RMatch3::OnPieceChanged(RMatch3Token& token) {
  if (RMatch3Piece* piece = GetPieceWindow(&token)) piece->Refresh();
}

// The piece may be the one whose arrival started this: it is deleted once its tick is over.
void RMatch3::OnPieceRemoved(RMatch3Token& token) {
  RMatch3Piece* piece = GetPieceWindow(&token);
  if (!piece) return;
  mPieces.erase(&token);
  // A piece removed in mid-movement will not report its end. The count is lowered without the rest
  // that DecrementPiecesMoving could start, which would clear matches in the middle of a removal.
  if (piece->Detach()) mBoard->DropMovingPiece();
  OrphanChild(piece);
  TWindowManager::GetInstance()->SafeDestroyWindow(piece);
}

void RMatch3::RefreshPosition(RMatch3Token& token, int dropRows, bool animate) {
  if (RMatch3Piece* piece = GetPieceWindow(&token)) piece->RefreshPosition(dropRows, animate);
}
