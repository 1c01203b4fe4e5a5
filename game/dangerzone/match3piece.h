#pragma once

#include <memory>

#include "core/color.h"
#include "toolkit/window/bouncewindow.h"

class RMatch3;
class TTexture;
struct RMatch3Token;

// The picture of one piece of a match-three board: it bounces to its cell, shows its kind's texture over
// a background colour that tells whether it is selected and whether the pointer is over it, and hands
// clicks to the board. Made by the board in code, never by a script.
class RMatch3Piece : public RBounceWindow {
  HM_CLASS_WITH_ID(RMatch3Piece, TImage, 0)

 public:
  static const TColor MATCH3PIECE_UPCOLOR;
  static const TColor MATCH3PIECE_DOWNCOLOR;
  static const TColor MATCH3PIECE_OVERCOLOR;
  static const TColor MATCH3PIECE_OVERDOWNCOLOR;

  RMatch3Piece() = default;

  // The board's piece this window shows, and the board; its picture, and its animation started.
  void Attach(RMatch3* board, RMatch3Token* token);
  // Leaves the board's piece; true when the piece was still moving.
  bool Detach();
  RMatch3Token* GetToken() const { return mToken; }
  bool IsSelected() const;

  // To its cell at once, or moving there starting dropRows rows above it.
  virtual void RefreshPosition(int dropRows, bool animate);
  // The kind's picture and the selection's look, after the board changed them.
  virtual void Refresh();
  virtual void HandleSelect();
  virtual void HandleDeselect();
  virtual void HandleOver();
  virtual void HandleLeave();

  void Draw() override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  // A move counts once with the board however often the piece is given a new target on the way.
  void OnSetTarget() override;
  void OnReachedTarget() override;

 protected:
  RMatch3* mBoard = nullptr;
  RMatch3Token* mToken = nullptr;
  std::shared_ptr<TTexture> mTexture;
  bool mOver = false;
  bool mShownSelected = false;

 private:
  bool mCounted = false;
  bool mRetargeting = false;
};
