/*
 * Draws the selection and pointer frames beneath a piece, and ties its input to the game's hint
 * delay and ending.
 */
#include "game/dangerzone/dangerzonepiece.h"

#include "game/dangerzone/dangerzone.h"
#include "render/renderer.h"
#include "render/texture.h"

RDangerZonePiece::RDangerZonePiece(RDangerZone* game)
    : mDangerZone(game),
      mOverTexture(TTexture::Get("match3/over", 0)),
      mSelectedTexture(TTexture::Get("match3/selected", 0)) {
  mBounceLength = 333;
}

void RDangerZonePiece::HandleSelect() {
  mDangerZone->RecalculateNextHint();
}

void RDangerZonePiece::HandleDeselect() {
  mDangerZone->RecalculateNextHint();
}

void RDangerZonePiece::HandleOver() {
  mOver = true;
}

void RDangerZonePiece::HandleLeave() {
  mOver = false;
}

void RDangerZonePiece::Draw() {
  const float x = float(GetRect().Width()) / 2, y = float(GetRect().Height()) / 2 - 1;
  TBegin2d scope;
  if (mSelectedTexture) mSelectedTexture->DrawSprite(x, y, IsSelected() ? 1.0f : 0.0f, 1, 0, 0);
  if (mOverTexture) mOverTexture->DrawSprite(x, y, mOver ? 1.0f : 0.0f, 1, 0, 0);
  // Closes the frames' 2D scope before the base class draws the piece over them.
  scope.Done();
  RMatch3Piece::Draw();
}

bool RDangerZonePiece::OnMouseUp(const TPoint& point) {
  // Both tests are needed: the goal can show before the game ends, and a game can end short of it.
  if (mDangerZone->IsGoalShown() || mDangerZone->HasEnded()) return false;
  return RMatch3Piece::OnMouseUp(point);
}
