#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "datacheck.h"

class RActivityTutorial;
class RLevel;
class RRecipe;
class TGameData;

// The 45 level files, read by the game's own reader, can each be played and won: levels 1 to 3 cook
// their preset dishes only, each dish once (the level adds up a dish's stars by its name); later levels ask
// for at least one dish, no more of a course than three bars hold nor than its kitchen lists by then, and
// preset only entrees (a course's number counts its presets); the goal lies between 1 and 6 stars a recipe; a
// player who just reaches every goal can buy the dishes the levels ask for. Tutorials anchor on an activity
// of a recipe of the level by its name label, chained ones follow a tutorial of the level onto an activity of
// the same recipe still to come, comments carry one step, and no two tutorials can show on two bars at once.
// Every dish of the kitchens' lists is cooked at some level, as the achievement for serving them all needs.
class TLevelCheck : public TCheck {
 public:
  explicit TLevelCheck(std::shared_ptr<TGameData> game) : mGame(std::move(game)) {}
  void Run(TDataCheck& data) override;

 private:
  // A recipe the level may cook, and its course.
  struct Cooked {
    const RRecipe* recipe;
    int course;
  };
  void CheckLevel(TDataCheck& data, unsigned number, const RLevel& level);
  // Every dish can be cooked at some level of its kitchen: preset, or of a course the player chooses
  // once the recipe book lists it.
  void CheckServable(TDataCheck& data);
  // Buys the cheapest dishes the level asks for that the player has not bought; the stars spent.
  int BuyDishes(TDataCheck& data, unsigned number, const RLevel& level);
  std::map<std::string, Cooked> Recipes(unsigned number, const RLevel& level);
  void CheckTutorials(TDataCheck& data, unsigned number, const RLevel& level);
  void CheckTutorial(TDataCheck& data, const std::string& file, const RLevel& level,
                     const RActivityTutorial& tutorial, const std::map<std::string, Cooked>& recipes);

  std::shared_ptr<TGameData> mGame;
  std::set<int> mBought;  // dish ids, as a player who buys only what the levels ask for has them
};
