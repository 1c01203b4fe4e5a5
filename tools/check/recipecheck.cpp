/*
 * Finds the recipes among all XML files and reports what would keep one from being cooked or
 * scored. Run parses each file as plain XML first and hands only those with a "recipe" element to
 * the game's reader, whose result goes to CheckRecipe and, activity by activity, to CheckActivity.
 * CheckDishNames then goes the other way, from the kitchens' dish lists to the recipes they name.
 * Findings go to the TDataCheck as text; nothing is kept between recipes.
 */
#include "recipecheck.h"

#include "game/activity/activity.h"
#include "game/activity/animrule.h"
#include "game/activity/animrulekinds.h"
#include "game/activity/complex.h"
#include "game/activity/gesture.h"
#include "game/activity/gestureengine.h"
#include "game/activity/recipe.h"
#include "game/activity/simpleaction.h"
#include "game/activity/timed.h"
#include "game/kitchen/dish.h"
#include "gamedata.h"
#include "xml/xmlnode.h"

namespace {

std::string Number(long value) {
  return std::to_string(value);
}

// Starts with a space because it is appended to "activity N"; whole activities and the steps of
// complex ones share it.
const char kDragLimited[] = " counts its drag only up to \"maxgesture\", below what it needs";
const char kNamePrefix[] = "recipe_name_";

}  // namespace

void TRecipeCheck::Run(TDataCheck& data) {
  for (const std::string& name : data.NamesEnding(".xml")) {
    TXmlNode document;
    document.ParseFile(name.c_str());
    if (document.GetChild("recipe")) CheckRecipe(data, name, mGame->Recipe(name));
  }
  CheckDishNames(data);
}

void TRecipeCheck::CheckRecipe(TDataCheck& data, const std::string& name, const RRecipe& recipe) {
  // What the game's reader complained about comes first; the checks below still run on whatever it
  // could read.
  for (const str& problem : recipe.mProblems) data.Problem(name, problem.c_str());
  // The name is also the dish's label, and its number the dish's type.
  const std::string title = recipe.mName.c_str(), prefix = kNamePrefix;
  // The size test catches the bare prefix: with nothing after it, the search for a non-digit finds
  // none and the name would pass. "recipe_name_07" passes, "recipe_name_7b" fails at its "b".
  if (title.compare(0, prefix.size(), prefix) != 0 || title.size() == prefix.size() ||
      title.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
    data.Problem(name, "is named \"" + title + "\", not recipe_name_ and its dish's number");
  if (recipe.mActivities.empty()) return;  // refused, as the problems say
  bool playable = false, skill = false;
  for (const RActivity* activity : recipe.mActivities) {
    // The final dish counts neither as play nor as skill, and its amounts are not checked.
    if (activity->mType == RActivity::eFinalDish) continue;
    playable = true;
    // Clicks and gestures score in full once done; only a timer or the cues of a complex activity score
    // how well the player times them.
    skill = skill || dynamic_cast<const RTimed*>(activity);
    CheckActivity(data, name, *activity);
  }
  if (!playable)
    data.Problem(name, "has nothing to play before its final dish");
  else if (!skill)
    data.Problem(name, "has no step whose timing counts: its stars need a timed or complex activity");
}

void TRecipeCheck::CheckActivity(TDataCheck& data, const std::string& name, const RActivity& activity) {
  const std::string what = "activity " + Number(activity.mId);
  if (activity.mNeeded == 0) data.Problem(name, what + " needs nothing: its \"needed\" must be positive");
  const auto* timed = dynamic_cast<const RTimed*>(&activity);
  // The class alone does not decide: the type must be eTimed too, so the target rules stay off any
  // other activity built on RTimed.
  if (timed && activity.mType == RActivity::eTimed) {
    // A target of 0 or less is caught before the cast to unsigned. With 10 needed, a target of 5
    // passes (2 * 5 is not over 10), while 6 would score 60 when left to run out.
    if (timed->mTarget <= 0 || unsigned(timed->mTarget) > activity.mNeeded)
      data.Problem(name, what + " aims at a target outside its time: it must lie in 1 to \"needed\"");
    // Never stopped, it ends at its time scored target / time, and the chef cheers over half.
    else if (2 * unsigned(timed->mTarget) > activity.mNeeded)
      data.Problem(name, what +
                             " left to run out scores over 50 and the chef cheers: its time (\"needed\") " +
                             "must be twice its target at least");
  }
  const auto* gesture = GetCast<RGesture>(&activity);
  if (gesture) {
    // Kept signed, and "needed" is cast to int to match: compared as unsigned, a negative limit
    // would look huge and pass.
    const int limit = gesture->mEngine->mMaxGesture;
    if (!RActivity::IsGesture(activity.mType))
      data.Problem(name, what + " names no drag or circle as its gesture");
    else if (RActivity::IsDrag(activity.mType) && limit < int(activity.mNeeded))
      data.Problem(name, what + kDragLimited);
    else if (RActivity::IsCircle(activity.mType) && limit <= 0)
      data.Problem(name, what + " counts no turn: its \"maxgesture\" (steps a press) must be positive");
  }
  const auto* complex = GetCast<RComplex>(&activity);
  if (complex && complex->mSimpleActions.empty()) data.Problem(name, what + " is complex and has no steps");
  if (complex) {
    for (const RSimpleAction* step : complex->mSimpleActions) {
      // Equal ends count as empty too, so a window from 40 to 40 is reported. This test and the
      // next are independent: 110 to 105 breaks both.
      if (step->mProgressA >= step->mProgressB)
        data.Problem(name, "a step of " + what + " has an empty window");
      if (step->mProgressA < 0 || step->mProgressB > 100)
        data.Problem(name, "a step of " + what + " lies outside 0 to 100%");
      if (step->mNeeded == 0)
        data.Problem(name, "a step of " + what + " needs nothing: its \"needed\" must be 1 or more");
      else if (RActivity::IsGesture(step->mType) && step->GestureLimit() < int(step->mNeeded))
        data.Problem(name, "a step of " + what + kDragLimited);
    }
  }
  for (const RAnimRule* rule : activity.mAnimRules) {
    if (dynamic_cast<const RWithSimple*>(rule) && !complex)
      data.Problem(name, what + " has a withsimple rule, which follows the steps of a complex activity");
    // Stays null for rules of other kinds, which may stand on any activity. The two named here
    // need a drag to follow, from a gesture activity or from a step of a complex one.
    const char* follower = dynamic_cast<const RMoveAnim*>(rule)          ? "moveanim"
                           : dynamic_cast<const RProgressGesture*>(rule) ? "progressgesture"
                                                                         : nullptr;
    if (follower && !complex && !gesture)
      data.Problem(name, what + " has a " + follower + " rule, which follows a gesture activity's drag");
  }
}

void TRecipeCheck::CheckDishNames(TDataCheck& data) {
  for (int kitchen = 0; kitchen < 3; ++kitchen) {
    for (const RDish* dish : mGame->Dishes(kitchen)) {
      const std::string file = dish->mXmlFile.c_str();
      if (file.empty() || !data.Exists(file)) continue;  // the dish and reference checks report it
      const RRecipe& recipe = mGame->Recipe(file);
      const std::string label = DishLabel(kNamePrefix, dish->mId);
      // Stricter than the digit test in CheckRecipe: "recipe_name_13" is well formed, but wrong
      // for the recipe of dish 12.
      if (recipe.mName != label.c_str())
        data.Problem(file, "is the recipe of dish " + Number(dish->mId) + ": its name must be " + label +
                               ", not \"" + recipe.mName.c_str() + "\"");
    }
  }
}
