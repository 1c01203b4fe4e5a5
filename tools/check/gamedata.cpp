/*
 * Reads recipes, levels and screens at the first request and keeps them, so that checks sharing
 * one TGameData do not build them again. Dish lists are the exception: they live in RRecipeTab's
 * static storage. Returned references and pointers belong to these owners, so callers must not
 * delete them.
 */
#include "gamedata.h"

#include "file/file.h"
#include "game/activity/recipe.h"
#include "game/kitchen/dish.h"
#include "game/level/level.h"

TGameData::TGameData() = default;

// The screens, levels and recipes go while the host still stands.
TGameData::~TGameData() {
  mScreens.reset();
  mLevels.clear();
  mRecipes.clear();
}

// The map holds pointers, so a returned reference stays valid while further recipes are added.
const RRecipe& TGameData::Recipe(const std::string& file) {
  std::unique_ptr<RRecipe>& recipe = mRecipes[file];
  if (!recipe) recipe = std::make_unique<RRecipe>(file.c_str());
  return *recipe;
}

std::string TGameData::LevelFile(unsigned number) {
  return str::getFormatted("levels/level%02u.xml", number).c_str();
}

const RLevel* TGameData::Level(unsigned number) {
  if (!TFile::Exists(LevelFile(number).c_str())) return nullptr;
  std::unique_ptr<RLevel>& level = mLevels[number];
  if (!level) level = std::make_unique<RLevel>(number);
  return level.get();
}

// The kitchen indexes the table directly, so it must be 0 to 2.
const char* TGameData::KitchenFile(int kitchen) {
  static const char* const kFiles[] = {"xml/italian.xml", "xml/asian.xml", "xml/french.xml"};
  return kFiles[kitchen];
}

const RRecipeTab::DishList& TGameData::Dishes(int kitchen) {
  RRecipeTab::LoadDishes(kitchen);
  return RRecipeTab::GetDishList(kitchen);
}

const RDish* TGameData::DishNamed(const std::string& recipeName) {
  for (int kitchen = 0; kitchen < 3; ++kitchen) {
    for (const RDish* dish : Dishes(kitchen)) {
      if (DishLabel("recipe_name_", dish->mId) == recipeName) return dish;
    }
  }
  return nullptr;
}

TScreenHost& TGameData::Screens() {
  if (!mScreens) mScreens = std::make_unique<TScreenHost>();
  return *mScreens;
}

std::string DishLabel(const char* stem, int id) {
  return str::getFormatted("%s%02d", stem, id).c_str();
}
