#pragma once

#include <memory>

#include "game/dangerzone/match3piece.h"

class RDangerZone;

// A piece of the danger zone: a frame under it when selected and another when the pointer is over it,
// in place of background colours; it bounces in 333 ms; clicks are refused once the score shown has
// reached the goal, and selecting or deselecting puts the next hint off.
class RDangerZonePiece : public RMatch3Piece {
  HM_CLASS(RDangerZonePiece, RMatch3Piece)

 public:
  explicit RDangerZonePiece(RDangerZone* game);

  void HandleSelect() override;
  void HandleDeselect() override;
  void HandleOver() override;
  void HandleLeave() override;
  void Draw() override;
  bool OnMouseUp(const TPoint& point) override;

 private:
  RDangerZone* mDangerZone;
  std::shared_ptr<TTexture> mOverTexture;
  std::shared_ptr<TTexture> mSelectedTexture;
};
