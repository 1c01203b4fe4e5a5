#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/window/window.h"

class RActivityBar;
class RCharacterEngine;
class RLevel;
class RRecipe;
class RScorer;
class RTimer;
class TAnimatedSprite;
class TBoundGlobals;
namespace KParticle {
class KAnimManager;
}

class RTolvash;
TWindow* RTolvashDynamicCreate();

// The window of one level: the kitchen screen with its three activity bars, which it feeds the level's
// appetizers, then its entrees, then its desserts. It keeps the score and plays the goal-reached effect,
// takes the power-up buttons, and once every dessert is served asks for the end of the level. Activities
// and recipes reach the live level window through gTolvash and the current level through gLevel. Lua
// globals: "ResetCursorAndPowerups", "IsCheater" and "DoSkip", which reach no window that has gone.
class RTolvash : public RWindow {
  HM_CREATABLE_WINDOW(RTolvash, TWindow)

 public:
  static constexpr unsigned kBars = 3;
  // Kitchens by number.
  enum ELocation : unsigned { eItalian = 0, eAsian = 1, eFrench = 2 };
  // The end of a level comes no sooner than this after the last dessert.
  static constexpr uint32_t kLevelOverWait = 2000;
  // The chef leaves this long after the goal was reached.
  static constexpr uint32_t kGoalReachedWait = 1250;

  // The current level; owned through this pointer.
  static RLevel* gLevel;
  // The level window made last, while it lives.
  static RTolvash* gTolvash;

  RTolvash();
  ~RTolvash() override;

  // Makes the level when no screen has, dresses the screen for the kitchen, finds the bars, scorer and
  // timer, writes the goal, hands out the appetizers and starts ticking.
  void PostChildrenInit(TWindowStyle& style) override;
  // The particle effects over the screen.
  void PostDraw() override;
  // The power-up buttons, in story play.
  bool OnMessage(TMessage* message) override;
  // Courses, the end of the level; false on the tick that asks for the end.
  bool OnTaskAnimate() override;
  // Escape gives back an armed power-up and pauses.
  bool OnKeyDown(char key, unsigned modifiers) override;

  // Hands the next course to the bars once every bar is done and clear.
  void CheckCourses();
  void LoadAppetizers();
  void LoadEntrees();
  void LoadDesserts();
  // Every bar with a recipe has placed its final dish.
  bool AllBarsInFinal() const;
  // Once the last dessert is served the level is over, and its result is recorded at once.
  void CheckLevelOver();
  // A score entry, and the goal-reached effect when the total first passes the goal; the entry's id.
  int AddScore(unsigned points, float multiplier, int type);
  // The level's recipe with the most (the last of equals) or fewest (the first of equals) stars.
  RRecipe* GetBestRecipe(const RRecipe* exclude) const;
  RRecipe* GetWorstRecipe(const RRecipe* exclude) const;
  void InitializeForLocation();
  // The kitchen's chef and background, the largest pictures of the screen, decode on other threads
  // while the screen is built.
  void DecodeAhead();
  void InitBackgroundAnim();
  // The power-up counts beside their buttons; "0" in a la carte play.
  void ResetPowerupCount();
  // Gives back an armed power-up and restores the cursor.
  void ResetCursorAndPowerups();
  // The game runs in cheat mode (the configuration's cheat code).
  bool IsCheater() const;
  // In cheat mode, while the level's result is not recorded yet: the goal is scored and the level ends.
  void DoSkip();
  // The screen's particle effects (the goal reached, a perfect dish, the power-ups).
  KParticle::KAnimManager* GetAnimManager() const { return mAnimManager.get(); }

  // The current player's kitchen: 0 Italian, 1 Asian, 2 French.
  static unsigned GetCurrentLocation();
  static void DeleteLevel();
  // The animation rules of every recipe of the level follow the clock of the screen now on top.
  static void RefreshActivityClocks();
  static void PlayGoalReachedSFX();

  RActivityBar* mBars[kBars] = {};
  RScorer* mScorer = nullptr;
  RTimer* mTimer = nullptr;
  bool mAppetizersLoaded = false, mEntreesLoaded = false, mDessertsLoaded = false;
  bool mChefEntered = false;
  bool mSpicesArmed = false, mCookMasterArmed = false;
  // The kitchen's chef; none for a kitchen outside the three.
  std::unique_ptr<RCharacterEngine> mChef;
  std::shared_ptr<KParticle::KAnimManager> mAnimManager;
  bool mLevelOver = false;
  bool mEndLevelAsked = false;  // the end-of-level screen is asked for
  uint32_t mLevelOverTime = 0;
  std::shared_ptr<TAnimatedSprite> mBackgroundAnim;
  uint32_t mGoalReachedTime = 0;

  // The level's result, in the player's saved progress from the moment the level is over, before anything
  // a close of the game can cut short runs; the end-of-level screen shows it.
  struct RResult {
    bool recorded = false;
    bool won = false;
    // The achievements it earned, which the end-of-level screen announces.
    std::vector<int> toAnnounce;
  };
  RResult mResult;

 private:
  // A bar is busy while its recipe is not done, or while it still shows an activity.
  bool BarsFree() const;
  bool AnyBarBusy() const;
  void LoadCourse(RRecipe* const* recipes);
  void PlayGoalReachedEffect();
  // A press of the spices' or the cook master's button: gives an armed one back, else arms one when
  // the other is not armed and the player has one.
  void ArmPowerup(bool& armed, bool otherArmed, int powerup, const char* cursor);
  // Opens the end-of-level screen.
  void PostEndLevel();
  // Lua (tolvashlua.cpp).
  void BindGlobals();

  std::unique_ptr<TBoundGlobals> mGlobals;
};
