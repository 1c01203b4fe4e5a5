#pragma once

#include <memory>

#include "toolkit/window/window.h"

class RActivityBar;
class RLevel;
class RRecipe;
class RScorer;
namespace KParticle {
class KAnimManager;
}

class RTolvash;
TWindow* RTolvashDynamicCreate();

// The window of one level: the kitchen screen with its three activity bars, which it feeds the level's
// appetizers, then its entrees, then its desserts. Activities and recipes reach the live level window
// through gTolvash and the current level through gLevel.
class RTolvash : public RWindow {
  HM_CREATABLE_WINDOW(RTolvash, TWindow)

 public:
  static constexpr unsigned kBars = 3;

  // The current level; owned through this pointer.
  static RLevel* gLevel;
  // The level window made last, while it lives.
  static RTolvash* gTolvash;

  RTolvash();
  ~RTolvash() override;

  // Hands the next course to the bars once every bar is done and clear.
  void CheckCourses();
  void LoadAppetizers();
  void LoadEntrees();
  void LoadDesserts();
  // Every bar with a recipe has placed its final dish.
  bool AllBarsInFinal() const;
  // A score entry; the entry's id.
  int AddScore(unsigned points, float multiplier, int type);

  // The current player's kitchen: 0 Italian, 1 Asian, 2 French.
  static unsigned GetCurrentLocation();
  static void DeleteLevel();

  RActivityBar* mBars[kBars] = {};
  RScorer* mScorer = nullptr;
  bool mAppetizersLoaded = false, mEntreesLoaded = false, mDessertsLoaded = false;
  bool mSpicesArmed = false, mCookMasterArmed = false;
  // The level's particle effects: the goal reached, spatula time.
  std::shared_ptr<KParticle::KAnimManager> mAnimManager;

 private:
  // A bar is busy while its recipe is not done.
  bool BarsFree() const;
  void LoadCourse(RRecipe* const* recipes);
};
