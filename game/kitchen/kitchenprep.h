#pragma once

#include <memory>

#include "game/activity/recipe.h"
#include "toolkit/window/window.h"

class RKPTutorial;
class RRecipeTab;
class RSpriteLayer;
class TBoundGlobals;
class TSprite;
class RKitchenPrep;
TWindow* RKitchenPrepDynamicCreate();

// The kitchen preparation before a level: it makes the coming level (RTolvash::gLevel) and lets the
// player plan its menu in the recipe book ("kitchenprep_recipetab", a grandchild): the level's tip and
// picture, three indicator slots a course showing the chosen dishes, the star total, course buttons
// that switch the book, and a continue button enabled once a dish is chosen. A player's first
// kitchen preparation (and the one before the eighth level) runs a step tutorial. Screen script:
// "scripts/kitchenprep.lua". Lua globals: "CanContinue", "FullMenuChosen", "IsValidButton",
// "HandleButtonPress" and "DeleteLevel".
class RKitchenPrep : public RWindow {
  HM_CREATABLE_WINDOW(RKitchenPrep, RWindow)

 public:
  static constexpr int kCourses = 3;
  static constexpr int kSlots = 3;
  // A menu slot (64 x 64) shows its dish this many pixels wide at its centre: on the slot's face, clear
  // of its frame and of the shadow at its foot.
  static constexpr float kIconSide = 50;
  static constexpr const char* kContinueButton = "kitchenprep_continue_button";
  static constexpr const char* kQuitButton = "kitchenprep_quit_button";
  // The course buttons, by course.
  static constexpr const char* kCourseButtons[kCourses] = {"kitchenprep_appetizers", "kitchenprep_entrees",
                                                           "kitchenprep_desserts"};
  // Before the eighth level the second tutorial runs.
  static constexpr int kSecondTutorialLevelsBeat = 7;

  RKitchenPrep();
  ~RKitchenPrep() override;

  // The kitchen preparation made last, while it lives.
  static RKitchenPrep* GetOpen() { return gOpen; }

  void PostChildrenInit(TWindowStyle& style) override;
  // The window, then the tutorial's arrows.
  void PostDraw() override;
  bool OnMessage(TMessage* message) override;

  // The tutorial is due: never in à-la-carte mode; before the eighth level the second one, else the
  // first, until the player has seen it.
  static bool IsTutorialReady();
  // A dish is chosen in some course.
  bool CanContinue() const;
  // Every course has as many dishes as the level needs.
  bool FullMenuChosen() const;
  // Enables the continue button when a dish is chosen and the tutorial allows it.
  void CheckContinue();
  bool IsValidButton(const str& name) const;
  // Tells the tutorial that the button was pressed.
  void HandleButtonPress(const str& name);
  // The player's stars in the language's digit grouping, and what they are for.
  void UpdateStarTotal();
  // Hides the slots each course does not need.
  void InitializeIndicators();
  // Shows the icons of the course's chosen dishes in its slots (the count is not used).
  void EnableIndicators(unsigned count, RRecipe::ECourse course);
  // A sprite of the good picture of the current kitchen's dish with that recipe file; empty when none.
  static std::shared_ptr<TSprite> GetDishIcon(const str& recipeFile);
  // Leaving the first kitchen preparation undoes the purchase its tutorial asks for.
  void GiveBackPurchasedIfTutorial();
  // Leaves without playing: the refund, the level flow told, the level deleted.
  void DeleteLevel();

  RKPTutorial* GetTutorial() const { return mTutorial.get(); }

  RRecipeTab* mRecipeTab = nullptr;
  RSpriteLayer* mIndicators[kCourses][kSlots] = {};
  bool mTutorialReady;
  std::shared_ptr<RKPTutorial> mTutorial;

 private:
  // The Lua globals (kitchenpreplua.cpp).
  void BindGlobals();

  std::unique_ptr<TBoundGlobals> mGlobals;
  static RKitchenPrep* gOpen;
};
