#pragma once

#include <memory>

#include "toolkit/window/bouncewindow.h"

class TBoundGlobals;
class RKitchenChoice;
TWindow* RKitchenChoiceDynamicCreate();

// The choice of kitchen in à-la-carte mode: a button for each kitchen the player has reached in story
// mode, a disabled picture for each other one. Its screen script calls "SetCurrentLevel" with the
// kitchen chosen.
class RKitchenChoice : public RBounceWindow {
  HM_CREATABLE_WINDOW(RKitchenChoice, RBounceWindow)

 public:
  enum EKitchen { kItalian = 0, kAsian = 1, kFrench = 2, kNoKitchen = 3 };

  // The kitchen chosen for à-la-carte play; never saved.
  static int ALACARTE_CURRENTLOCATION;

  RKitchenChoice();
  ~RKitchenChoice() override;

  // Hides, of each kitchen, the button or the disabled picture.
  void PostChildrenInit(TWindowStyle& style) override;

  // The game is in à-la-carte mode.
  static bool IsAlaCarte();
  // The chosen kitchen in à-la-carte mode, else the player's.
  static int GetCurrentKitchen();
  // Kitchens other than 0, 1 and 2 leave the choice unchanged.
  static void SetCurrentLevel(int kitchen);
  // The last kitchen the player's levels beaten have opened; kNoKitchen before level 15 is beaten.
  static int GetLatestUnlocked();
  // À-la-carte play has a kitchen to offer.
  static bool IsAlaCarteOpen() { return GetLatestUnlocked() != kNoKitchen; }

 private:
  // "SetCurrentLevel" (kitchenchoicelua.cpp).
  void BindGlobals();

  std::unique_ptr<TBoundGlobals> mGlobals;
};
