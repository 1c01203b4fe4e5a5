#pragma once

#include "core/rect.h"
#include "toolkit/transition/overlay.h"
#include "window/windowspider.h"

class RBounceWindow;

// Sends the first bouncing window among the top screen's children (back to front) away, and lasts as
// long as its move. The move starts when the transition is made, also when it has to wait its turn. A
// screen without a bouncing child gives a transition that ends at its first drawn frame.
class RBounceOff : public ROverlay {
 public:
  enum EBounceOff {
    kBack = 0,      // back to where it came from
    kOpposite = 1,  // on through to the mirrored side
    kSideA = 2,     // off across its path, by the distance it came
    kSideB = 3,     // the other way across its path
  };
  // Where a window came from, seen from its target.
  enum ESide { kFromAbove = 0, kFromRight = 1, kFromBelow = 2, kFromLeft = 3 };

  RBounceOff(int type, const str& luaString, EBounceOff mode);

  // Marks the transition done once the window's move has had its time; draws nothing.
  void Draw() override;

  // The side a window that started at start came from: the start's larger coordinate, with its sign.
  static ESide SideOf(const TPoint& start);
  // Where the mode sends a window that moved from start to target.
  static TPoint TargetOf(EBounceOff mode, const TPoint& start, const TPoint& target);

  RBounceWindow* GetBounceWindow() const { return mBounceWindow; }

 private:
  TModalWindow* mModal;
  RBounceWindow* mBounceWindow = nullptr;
};

// Finds the first bouncing window of a walk.
class RBounceSearch : public TWindowSpider {
 public:
  bool Process(TWindow* window) override;
  RBounceWindow* GetFound() const { return mFound; }

 private:
  RBounceWindow* mFound = nullptr;
};
