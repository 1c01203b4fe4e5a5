/*
 * Shows one token of the board as a bouncing window and keeps the board's count of moving pieces
 * in step with it. Attach comes first; before it, and after Detach, the board and token are null
 * and the methods that need them return early. Starting a move raises the board's count once,
 * arriving lowers it, and clicks are refused while the board reports pieces moving.
 */
#include "game/dangerzone/match3piece.h"

#include "game/dangerzone/match3.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "window/windowmanager.h"

const TColor RMatch3Piece::MATCH3PIECE_UPCOLOR(0, 0, 0, 0);
const TColor RMatch3Piece::MATCH3PIECE_DOWNCOLOR(1, 1, 1, 1);
const TColor RMatch3Piece::MATCH3PIECE_OVERCOLOR(0, 0, 0, 1);
const TColor RMatch3Piece::MATCH3PIECE_OVERDOWNCOLOR(1, 1, 1, 0.5f);

namespace {

constexpr int kAnimationInterval = 16;

}  // namespace

void RMatch3Piece::Attach(RMatch3* board, RMatch3Token* token) {
  mBoard = board;
  mToken = token;
  mTexture = board->GetKindTexture(token->mKind);
  StartWindowAnimation(kAnimationInterval, true, true, false);
}

bool RMatch3Piece::Detach() {
  // Only the flag is cleared here, not the board's count, so the caller has to settle the count
  // when this returns true.
  const bool moving = mCounted;
  mCounted = false;
  mBoard = nullptr;
  mToken = nullptr;
  return moving;
}

bool RMatch3Piece::IsSelected() const {
  return mToken && mToken->mSelected;
}

void RMatch3Piece::RefreshPosition(int dropRows, bool animate) {
  if (!mBoard || !mToken) return;
  const TPoint cell = mBoard->GridToPosition(mToken->mSlot.x, mToken->mSlot.y, false, false);
  if (!animate) {
    // Standing there already, the piece has nowhere to bounce to.
    SetWindowPos(cell.x, cell.y);
    mStartPos = mTargetPos = cell;
    mProgress = 1;
    return;
  }
  // With dropRows 2 and a piece height of 40, the window first jumps to 80 above its cell and then
  // falls into it.
  if (dropRows > 0) SetWindowPos(cell.x, cell.y - dropRows * int32_t(mBoard->mPieceH));
  // While the flag is set, an arrival reported from inside SetTargetPos does not end the counted
  // move.
  mRetargeting = true;
  SetTargetPos(cell);
  mRetargeting = false;
}

void RMatch3Piece::Refresh() {
  if (!mBoard || !mToken) return;
  mTexture = mBoard->GetKindTexture(mToken->mKind);
  // The texture is renewed on every call, but the select handlers run only when the selection
  // differs from the one last shown.
  if (IsSelected() == mShownSelected) return;
  mShownSelected = IsSelected();
  if (mShownSelected) {
    HandleSelect();
  } else {
    HandleDeselect();
  }
}

void RMatch3Piece::HandleSelect() {
  SetBgColor(MATCH3PIECE_DOWNCOLOR);
}

void RMatch3Piece::HandleDeselect() {
  SetBgColor(MATCH3PIECE_UPCOLOR);
}

void RMatch3Piece::HandleOver() {
  SetBgColor(IsSelected() ? MATCH3PIECE_OVERDOWNCOLOR : MATCH3PIECE_OVERCOLOR);
}

void RMatch3Piece::HandleLeave() {
  SetBgColor(IsSelected() ? MATCH3PIECE_DOWNCOLOR : MATCH3PIECE_UPCOLOR);
}

void RMatch3Piece::Draw() {
  RWindow::Draw();
  if (!mTexture) return;
  TBegin2d scope;
  mTexture->DrawSprite(float(GetRect().Width()) / 2, float(GetRect().Height()) / 2, 1, 1, 0, 0);
  scope.Done();
}

bool RMatch3Piece::OnMouseUp(const TPoint&) {
  RMatch3Board* board = mBoard ? mBoard->GetBoard() : nullptr;
  if (!board || !mToken || board->ArePiecesMoving()) return false;
  // A deselection passes on the board's answer; a selection attempt counts as handled whatever
  // comes of it.
  if (IsSelected()) return board->AttemptDeselection(mToken->mSlot);
  board->AttemptSelection(mToken->mSlot);
  return true;
}

bool RMatch3Piece::OnMouseMove(const TPoint&) {
  TWindowManager::GetInstance()->AddMouseListener(this);
  mOver = true;
  HandleOver();
  return true;
}

bool RMatch3Piece::OnMouseLeave() {
  TWindowManager::GetInstance()->RemoveMouseListener(this);
  mOver = false;
  HandleLeave();
  return true;
}

void RMatch3Piece::OnSetTarget() {
  RBounceWindow::OnSetTarget();
  if (mCounted || !mBoard || !mBoard->GetBoard()) return;
  mCounted = true;
  mBoard->GetBoard()->IncrementPiecesMoving();
}

void RMatch3Piece::OnReachedTarget() {
  RBounceWindow::OnReachedTarget();
  if (mRetargeting || !mCounted || !mBoard || !mBoard->GetBoard()) return;
  // Cleared before the board is told: if the decrement removes this piece, Detach must not report
  // a move that has already been counted off.
  mCounted = false;
  // The last arrival is a rest: the board may clear runs and remove this very piece.
  mBoard->GetBoard()->DecrementPiecesMoving();
}
