#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/str.h"
#include "game/activity/recipe.h"
#include "toolkit/window/scrollable.h"

class RDish;
class RKitchenPrep;
class TBoundGlobals;
class TTexture;
class RRecipeTab;
TWindow* RRecipeTabDynamicCreate();

// The recipe book of the kitchen preparation: the dishes of one course of the current kitchen, a row
// each ("scripts/dish.lua"), bought ones first. The player buys dishes with stars and clicks bought
// ones onto the coming level's menu or off it. Each kitchen's dish list ("xml/<kitchen>.xml") is read
// once and kept until the game ends. Lua globals: "RecipesUp" and "RecipesDown" page the list.
//
// A dish's id indexes the player's saved "kx_dishes": an id outside 0 to kNumDishes - 1 reads as not
// bought and can never be bought.
class RRecipeTab : public RScrollable {
  HM_CREATABLE_WINDOW(RRecipeTab, RScrollable)

 public:
  using DishList = std::list<RDish*>;

  static constexpr int kNumDishes = 75;
  static constexpr int kRowHeight = 70;
  static constexpr float RECIPETAB_PAGING_INCREMENT = 0.15f;
  // A dish row's buttons are named with the dish's id after these: choosing it and buying it.
  static constexpr const char* kDishButtonPrefix = "dish_button_";
  static constexpr const char* kBuyButtonPrefix = "dish_buybutton_";

  // The kitchens' dish lists, in file order.
  static DishList RECIPETAB_ITALIAN, RECIPETAB_ASIAN, RECIPETAB_FRENCH;
  // A row's background: not on the menu, on it (or pressed), hovered; on and over follow the course.
  static std::shared_ptr<TTexture> RECIPETAB_DISH_OFF, RECIPETAB_DISH_ON, RECIPETAB_DISH_OVER;

  RRecipeTab();
  ~RRecipeTab() override;

  static str GetCurrentDishFile();
  // The current kitchen's list, read from its file first when it is empty.
  static DishList& GetCurrentDishList();
  // Reads the current kitchen's file when its list is empty; a list is never filled twice.
  static void LoadDishes();
  // The same for a kitchen (RKitchenChoice::kItalian, kAsian or kFrench).
  static DishList& GetDishList(int kitchen);
  static void LoadDishes(int kitchen);
  static void ResetSelections();
  // The dishes of every list and the row pictures go.
  static void DeleteDishLists();
  // The player's levels beaten plus 1.
  static unsigned GetCurrentLevel();
  // The good or bad picture of the dish for the end of a level, from the kitchen of the level just
  // played; empty when that kitchen has no such dish.
  static std::shared_ptr<TTexture> GetDishImageForEnd(int id, bool good);
  // The achievement a counted purchase earns when it makes count dishes bought; -1 for none.
  static int PurchaseAchievement(int count);

  static bool IsDishPurchased(int id);
  // Buys the dish with the player's stars (counted: among the dishes the player bought); true when it
  // is bought now or was already. Not enough stars, a missing block or an id outside the saved row
  // changes nothing.
  static bool PurchaseDish(RDish* dish, bool counted);
  // Every free dish of the current list is bought, uncounted.
  static void PurchaseFreebies();

  // The dish of the current list with that id, or null.
  static RDish* GetDishFromId(unsigned id);
  // One of the level's chosen dishes is the file.
  static bool IsInLevel(const str& recipeFile);

  // Shows the course's dishes, unless it is shown already.
  void InitializeDishes(RRecipe::ECourse course);
  void AddDish(RDish* dish);
  // Marks the dishes of every course that are on the level's menu now: they stay on it.
  void InitializeDishStates();
  void EnableRibbons(RWindow* row, unsigned count);
  void PageUp();
  void PageDown();

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnMessage(TMessage* message) override;

  RKitchenPrep* mKitchenPrep = nullptr;
  // The course shown; none until the first InitializeDishes.
  int mCourse = -1;
  std::vector<RWindow*> mRows;

 private:
  // The dish's row, when it is shown.
  RWindow* GetRow(int id) const;
  // The row's background images as the dish's selection wants them.
  static void ShowSelection(RWindow* row, bool selected);
  bool IsTutorialRunning() const;
  void OnDishClicked(unsigned id);
  void OnBuyClicked(unsigned id, const str& name);
  // "RecipesUp" and "RecipesDown" (recipetablua.cpp).
  void BindGlobals();

  std::unique_ptr<TBoundGlobals> mGlobals;
};
