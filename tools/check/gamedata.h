#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/kitchen/recipetab.h"
#include "gamehost.h"
#include "screenhost.h"

class RLevel;
class RRecipe;

// The game's data read once by the game's own readers, for the checks of the game-play rules: recipes
// (RRecipe), level files (RLevel), the kitchens' dish lists (RRecipeTab) and the screens the scripts build.
class TGameData {
 public:
  static constexpr unsigned kLevels = 45;
  static constexpr unsigned kLevelsPerKitchen = 15;

  TGameData();
  ~TGameData();

  const RRecipe& Recipe(const std::string& file);
  // The level as the game reads it, or null when its file is missing.
  const RLevel* Level(unsigned number);
  static std::string LevelFile(unsigned number);
  // The kitchen a level is cooked in (RKitchenChoice::kItalian, kAsian or kFrench).
  static int Kitchen(unsigned level) { return int((level - 1) / kLevelsPerKitchen); }
  static const char* KitchenFile(int kitchen);
  const RRecipeTab::DishList& Dishes(int kitchen);
  // The dish of any kitchen with that recipe name ("recipe_name_07"), or null.
  const RDish* DishNamed(const std::string& recipeName);
  // Made at the first call.
  TScreenHost& Screens();

 private:
  TGameHost mHost;
  std::map<std::string, std::unique_ptr<RRecipe>> mRecipes;
  std::map<unsigned, std::unique_ptr<RLevel>> mLevels;
  std::unique_ptr<TScreenHost> mScreens;
};

// "recipe_name_07": a label of a stem and a dish id of two or more digits.
std::string DishLabel(const char* stem, int id);
