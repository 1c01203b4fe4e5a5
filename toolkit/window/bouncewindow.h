#pragma once

#include <cstdint>

#include "core/rect.h"
#include "toolkit/window/window.h"

class RBounceWindow;
TWindow* RBounceWindowDynamicCreate();

// A window that moves from where it stands to a target along the damped curve sin(x) / x over a set
// time: with the default curve it glides in and slows down on arrival, with a longer one it overshoots
// and swings about the target before it settles. Scripts create it as "RBounceWindow".
//
// Its class identity skips RWindow: it answers to its own id and to those of TImage, so
// GetCast<RWindow> of a bouncing window (or of any window derived from it) gives null.
class RBounceWindow : public RWindow {
  HM_CREATABLE_WINDOW(RBounceWindow, TImage)

 public:
  enum EBounceFunction { kSincX = 0, kSincPiX = 1 };

  static constexpr TPoint BOUNCEWINDOW_INVALID_POS{INT32_MIN, INT32_MIN};

  // Reads "targetposx", "targetposy" (the placed position when missing), "bouncelen", "funcmin",
  // "funcmax" and "bouncefunc", then moves from the placed position to the target from the first tick.
  void PostChildrenInit(TWindowStyle& style) override;

  // Starts a move from the current position to the point, unless the point is the target already. A
  // move in progress counts as ended: OnReachedTarget runs before the new move's OnSetTarget.
  void SetTargetPos(const TPoint& target);
  // SetTargetPos, then the 16 ms window animation.
  void Initialize(const TPoint& target);

  // A move starts; the default sets mMoving.
  virtual void OnSetTarget();
  // A move ended, or was cut short by a new target; the default clears mMoving.
  virtual void OnReachedTarget();

  // The curve at mProgress, for 0 < mProgress < 1: 1 at the start, 0 at the end with the defaults.
  float BounceFunctionValue() const;
  // "sincpix" in any letter case gives kSincPiX, every other text kSincX.
  static int StringToFunction(const str& name);

  // One step of the move, which ends on the target exactly.
  bool OnTaskAnimate() override;

  // The game's windows and the bounce-off transitions read and set these directly.
  TPoint mStartPos;
  TPoint mTargetPos = BOUNCEWINDOW_INVALID_POS;
  int32_t mBounceLength = 500;  // ms
  uint32_t mBounceStart = 0;    // tick time at which the move started; 0: at the next tick
  float mFuncMin = 0;
  float mFuncMax = 3.1415927f;
  float mProgress = 0;  // fraction of the move done; 1 or more: at rest
  int32_t mBounceFunction = kSincX;
  bool mMoving = false;
};
