#pragma once

#include <vector>

#include "core/str.h"
#include "widget/image.h"

class RLoading;
TWindow* RLoadingDynamicCreate();

// The loading screen between two screens of play. One second after it is built it decides which screen
// comes next (a danger zone, a story scene, the credits, the kitchen preparation or the level), closes
// the screens of the last round through the screen script and asks for the next one by a transition
// request. Two flags carry the flow from one loading screen to the next.
class RLoading : public TImage {
  HM_CREATABLE_WINDOW(RLoading, TImage)

 public:
  // The last decision sent the player to the kitchen preparation: the next one loads the chosen dishes
  // and starts the level.
  static bool LOADING_SENTPREP;
  // The story scene before the coming level has been shown.
  static bool LOADING_SENTSTORY;

  static constexpr int kDecisionDelayMs = 1000;
  // The story's levels, and the levels between two danger-zone games.
  static constexpr int kLevels = 45;
  static constexpr int kDangerZoneEvery = 3;

  // What one loading screen hands on: Lua texts queued for the screen script, in order, and the Lua text
  // of the transition request.
  struct Decision {
    std::vector<str> mQueued;
    str mTransition;
  };

  RLoading() : TImage(true) {}

  // Only starts the decision's timer; the base classes' step is not run.
  void PostChildrenInit(TWindowStyle& style) override;
  // Decides once and hands the decision on; false ends the animation.
  bool OnTaskAnimate() override;

  // The decision for the current player's progress and game mode; it moves the two flags on.
  static Decision Decide();

  // Read from the current player's "kx_levelsbeat" (b) and "kx_dzplayed" (d).
  // Fewer than 45 levels beaten.
  static bool LevelsLeft();
  // The first three levels are behind the player: the kitchen preparation is used from now on.
  static bool AfterRails();
  // A danger-zone game is due after levels 3, 6, 9, ... and has not been played for this multiple.
  static bool DangerZoneReady();
  // The story map has a scene for level b + 1.
  static bool IsStoryReady();

 private:
  // The next screen's Lua text in each mode; both move the flags on.
  static const char* NextAlaCarte();
  static const char* NextInStory();
};
