#pragma once

#include <memory>
#include <string>

#include "datacheck.h"

class RActivity;
class RRecipe;
class TGameData;

// Every recipe (an XML file whose top element is "recipe"), read by the game's own reader with its
// "extern" files, can be cooked to its end: it reads without a problem, has a final dish and something
// to play before it, one activity whose timing counts (a timed or complex one: clicks and gestures score
// in full once done), every activity needs a positive amount and can be done (a timed target within its
// time, a gesture that names a drag or circle a press can make progress on, complex steps with a window
// inside 0 to 100 and an amount a press can reach), and rules of a kind only where that kind works. A
// timed activity's time is twice its target at least, so that left to run out it fails (half at most).
// Every recipe is named "recipe_name_" and a number, and every dish's recipe by the dish's label
// "recipe_name_NN".
class TRecipeCheck : public TCheck {
 public:
  explicit TRecipeCheck(std::shared_ptr<TGameData> game) : mGame(std::move(game)) {}
  void Run(TDataCheck& data) override;

 private:
  void CheckRecipe(TDataCheck& data, const std::string& name, const RRecipe& recipe);
  void CheckActivity(TDataCheck& data, const std::string& name, const RActivity& activity);
  void CheckDishNames(TDataCheck& data);

  std::shared_ptr<TGameData> mGame;
};
