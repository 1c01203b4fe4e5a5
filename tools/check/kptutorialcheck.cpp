/*
 * Plays both kitchen preparation tutorials against a small model of the screen. Run prepares a
 * Screen for each, CheckTutorial parses the steps and hands every button to Press, and Press
 * either explains why it cannot be pressed or updates the Screen for the next button. Purchases
 * pass from the first tutorial to the second, so their order matters.
 */
#include "kptutorialcheck.h"

#include <cstdlib>

#include "file/file.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/kptutorial.h"
#include "game/kitchen/recipetab.h"
#include "game/level/level.h"
#include "gamedata.h"

namespace {

const char* const kFiles[] = {"xml/kitchenprep_tutorial.xml", "xml/kitchenprep_tutorial2.xml"};
constexpr unsigned kFirstLevel = 4;
// The second tutorial comes after that many levels are beaten, hence at the one that follows.
constexpr unsigned kSecondLevel = RKitchenPrep::kSecondTutorialLevelsBeat + 1;

// The dish id after the prefix, or -1 when the name does not start with it.
int IdAfter(const std::string& name, const char* prefix) {
  const std::string start = prefix;
  // A name that is only the prefix has no id. The rest must be digits alone: with the prefix "p",
  // "p07" gives 7 and "p7a" gives -1.
  if (name.compare(0, start.size(), start) != 0 || name.size() == start.size()) return -1;
  return name.find_first_not_of("0123456789", start.size()) == std::string::npos
             ? std::atoi(name.c_str() + start.size())
             : -1;
}

}  // namespace

void TKPTutorialCheck::Run(TDataCheck& data) {
  std::set<int> bought;  // what the first tutorial bought stays bought
  for (int i = 0; i < 2; ++i) {
    Screen screen{i == 0 ? kFirstLevel : kSecondLevel, RRecipe::eEntree, false, bought};
    const RLevel* level = mGame->Level(screen.level);
    if (!data.Exists(kFiles[i]) || !level) continue;  // the reference and level checks report them
    for (const RDish* dish : mGame->Dishes(TGameData::Kitchen(screen.level))) {
      // Dishes that cost nothing count as owned from the start, so a step may choose them without
      // buying.
      if (dish->mStarCost == 0) screen.bought.insert(dish->mId);
    }
    CheckTutorial(data, kFiles[i], *level, screen);
    bought = screen.bought;
  }
}

void TKPTutorialCheck::CheckTutorial(TDataCheck& data, const std::string& file, const RLevel& level,
                                     Screen& screen) {
  auto tutorial = std::make_shared<RKPTutorial>(nullptr);
  tutorial->Parse(file.c_str());
  if (tutorial->mSteps.empty()) data.Problem(file, "has no steps");
  for (size_t step = 0; step < tutorial->mSteps.size(); ++step) {
    for (const RKPButton& button : tutorial->mSteps[step]->mButtons) {
      // A refused press leaves the screen as it was and the walk goes on, so one bad step can make
      // later ones fail too.
      const std::string why = Press(button.mName.c_str(), level, file == kFiles[1], screen);
      if (!why.empty())
        data.Problem(file, "step " + std::to_string(step + 1) + " waits for " + button.mName.c_str() + ", " +
                               why + ": the screen would refuse every other press");
    }
  }
}

std::string TKPTutorialCheck::Press(const std::string& button, const RLevel& level, bool second,
                                    Screen& screen) {
  const std::string at = " at level " + std::to_string(screen.level);
  if (button == RKitchenPrep::kContinueButton) {
    bool preset = false;
    // A preset dish of any course is enough to continue, even when the player has chosen none.
    for (int course = 0; course < RKitchenPrep::kCourses; ++course)
      preset = preset || level.GetNumChosen(RRecipe::ECourse(course)) > 0;
    return screen.chosen || preset ? "" : "which stays off until a dish is chosen";
  }
  if (button == RKitchenPrep::kQuitButton) return "";
  for (int course = 0; course < RKitchenPrep::kCourses; ++course) {
    if (button != RKitchenPrep::kCourseButtons[course]) continue;
    // The entree button is exempt from this test; the other courses are on only when the level
    // asks for them.
    if (course != RRecipe::eEntree && level.GetDishesNeeded(RRecipe::ECourse(course)) == 0)
      return "which is off" + at + ": it asks for none of that course";
    screen.course = course;
    return "";
  }
  const int buy = IdAfter(button, RRecipeTab::kBuyButtonPrefix);
  const int choose = IdAfter(button, RRecipeTab::kDishButtonPrefix);
  const RDish* dish = nullptr;
  for (const RDish* listed : mGame->Dishes(TGameData::Kitchen(screen.level))) {
    if (listed->mId == (buy >= 0 ? buy : choose)) dish = listed;
  }
  if (buy < 0 && choose < 0) return "which the kitchen preparation does not have";
  if (!dish || dish->mMinLevel > int(screen.level)) return "a dish the recipe book does not list" + at;
  if (dish->mCourse != screen.course) return "a dish of a course the recipe book does not show then";
  if (buy >= 0) {
    if (screen.bought.count(buy)) return "a dish bought already";
    // A dish listed at an earlier level could have been bought between the tutorials. At level 8
    // only a dish with minimum level 8 is sure to be still for sale.
    if (second && dish->mMinLevel < int(screen.level)) return "a dish the player may have bought already";
    screen.bought.insert(buy);
    return "";
  }
  if (!screen.bought.count(choose)) return "a dish not bought by then";
  if (level.GetDishesNeeded(RRecipe::ECourse(dish->mCourse)) == 0)
    return "a dish of a course the level does not ask for";
  // From here on the continue button counts as on.
  screen.chosen = true;
  return "";
}
