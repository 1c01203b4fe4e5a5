#pragma once

#include "game/dangerzone/match3types.h"

// What a match-three board asks of whatever shows it. The board decides where each piece belongs; the
// view moves the piece's picture there and tells the board through IncrementPiecesMoving and
// DecrementPiecesMoving when a movement starts and when it ends. A piece given a new target while it
// still moves keeps counting as one movement.
class RMatch3View {
 public:
  virtual ~RMatch3View() = default;

  // A new piece, its kind and cell set; RefreshPosition follows.
  virtual void OnPieceAdded(RMatch3Token& piece) = 0;
  // The piece's kind or selection changed where it stands.
  virtual void OnPieceChanged(RMatch3Token& piece) = 0;
  // The piece leaves the board and is destroyed after this call.
  virtual void OnPieceRemoved(RMatch3Token& piece) = 0;
  // The piece belongs to its cell now. Without animate it stands there at once; with it, it moves there,
  // starting dropRows rows above the cell when dropRows is above 0. A target it already has starts no
  // movement.
  virtual void RefreshPosition(RMatch3Token& piece, int dropRows, bool animate) = 0;
};
