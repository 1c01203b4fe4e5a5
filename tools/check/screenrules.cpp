/*
 * Holds the table of what the game's code expects to find in the windows each screen script
 * builds: which names, of which class, sought from which window. MakeRules writes it with small
 * helpers: Named, Numbered and Joined make lists of windows, and From, FromNamed and FromScreen
 * tie a list to the place where the search starts. Where names and classes are not enough, a rule
 * carries a function that inspects the built modal and reports to the TDataCheck. ScreenRules
 * builds the table once and hands it out; FindFirst serves the functions here and other callers.
 */
#include "screenrules.h"

#include "datacheck.h"
#include "game/achievement/achievementbutton.h"
#include "game/achievement/achievements.h"
#include "game/activity/sweepdial.h"
#include "game/activity/thermometer.h"
#include "game/dangerzone/dangerzone.h"
#include "game/dangerzone/dzendlevel.h"
#include "game/kitchen/dishbutton.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/endlevel.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "programfiles.h"
#include "toolkit/gauge/bar.h"
#include "toolkit/widget/activetext.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/widget/timer.h"
#include "toolkit/window/bouncewindow.h"
#include "toolkit/window/spritelayer.h"
#include "toolkit/window/window.h"
#include "widget/button.h"
#include "widget/image.h"
#include "widget/slider.h"
#include "widget/text.h"
#include "window/modalwindow.h"

namespace {

// Pairs the id that windows are compared by with a readable name for it.
template <class T>
TWindowClass ClassOf(const char* name) {
  return {T::ClassId(), name};
}
// The macro spells the name from the class itself, so the id and the name cannot drift apart.
#define HM_WINDOW_CLASS(Class) ClassOf<Class>(#Class)

// TWindow is the base of the window classes, so asking for it checks that the name exists and
// leaves the kind open.
const TWindowClass kAnyWindow = HM_WINDOW_CLASS(TWindow);
const TWindowClass kText = HM_WINDOW_CLASS(TText);
const TWindowClass kImage = HM_WINDOW_CLASS(TImage);
const TWindowClass kLayer = HM_WINDOW_CLASS(RSpriteLayer);

// Windows of one class, by name.
std::vector<TNamedWindow> Named(TWindowClass type, const std::vector<std::string>& names) {
  std::vector<TNamedWindow> windows;
  for (const std::string& name : names) windows.push_back({name, type});
  return windows;
}

// Keeps the order of the parts and drops no duplicates; it lets one lookup ask for windows of
// several classes.
std::vector<TNamedWindow> Joined(std::initializer_list<std::vector<TNamedWindow>> parts) {
  std::vector<TNamedWindow> windows;
  for (const auto& part : parts) windows.insert(windows.end(), part.begin(), part.end());
  return windows;
}

// "stem0", "stem1", ... up to count.
std::vector<std::string> Numbered(const std::string& stem, int count) {
  // Counts from 0 and pads nothing: a count of 3 gives "stem0", "stem1" and "stem2".
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

// Starts at a window of the given class, whatever its name. A positive "up" climbs that many
// parents first: the course buttons use 1, since they lie beside the recipe book and not inside
// it.
TLookup From(TWindowClass type, std::vector<TNamedWindow> windows, int up = 0) {
  return {type, "", up, std::move(windows)};
}

// Starts at a window known by its name, of any class; "up" works as in From.
TLookup FromNamed(const std::string& name, std::vector<TNamedWindow> windows, int up = 0) {
  return {kAnyWindow, name, up, std::move(windows)};
}

// Starts at the modal itself, for scripts whose windows are sought from the whole screen and not
// from one window of the game's own class.
TLookup FromScreen(std::vector<TNamedWindow> windows) {
  return {{TModalWindow::ClassId(), "screen"}, "", 0, std::move(windows)};
}

// The five harmless kinds, 0 to 4, and at least one problem piece, kind 5.
constexpr unsigned kMinKinds = 6;

// The danger zone's board has its harmless kinds 0 to 4 and problem pieces from kind 5 on, each a
// picture that exists.
void CheckPieces(TDataCheck& data, const std::string& script, TModalWindow* modal) {
  // A missing window, or one of another class, ends the check quietly: the lookups of the same
  // rule already ask for an RDangerZone of this name.
  auto* zone = TWindow::GetCast<RDangerZone>(modal->GetChildWindow("dangerzone_game", -1));
  if (!zone || !zone->GetBoard()) return;
  const unsigned kinds = zone->GetBoard()->GetNumKinds();
  if (kinds < kMinKinds)
    data.Problem(script,
                 "gives the danger zone's \"pieces\" list " + std::to_string(kinds) +
                     " kinds: it needs at least 6, as kinds 0 to 4 are harmless and the problem pieces "
                     "are kinds 5 and up");
  // Runs even after a complaint about too few kinds, so that one pass also names each missing
  // picture.
  for (unsigned kind = 0; kind < kinds; ++kind) {
    const std::string picture = zone->GetKindPicture(int(kind)).c_str();
    // An empty name is tested first, as it means the kind has no picture at all; the message then
    // shows empty quotes.
    if (picture.empty() || data.FindPicture(picture).empty())
      data.Problem(script, "gives the danger zone's piece kind " + std::to_string(kind) + " the picture \"" +
                               picture + "\", which is missing");
  }
}

// The result, built over the danger zone, has found the game it shows.
void CheckResultFindsGame(TDataCheck& data, const std::string& script, TModalWindow* modal) {
  // Silent when there is no result window, which the rule's own lookup asks for. The game can be
  // found only when the result is built over the danger zone, hence the second script named at the
  // end of its rule.
  auto* result = TWindow::GetCast<RDZEndLevel>(FindFirst(modal, RDZEndLevel::ClassId()));
  if (result && !result->FindGame())
    data.Problem(script,
                 "builds a result that does not find the game \"dangerzone_game\" over which it opens");
}

// The recipe book's page is an RWindow: the book switches the shown course's button on through it.
void CheckBookPage(TDataCheck& data, const std::string& script, TModalWindow* modal) {
  // The page is whatever window holds the book directly, so putting another window between the two
  // changes which one is tested. Without a book there is no page and nothing to say; a class
  // derived from RWindow passes.
  TWindow* book = FindFirst(modal, RRecipeTab::ClassId());
  TWindow* page = book ? book->GetParent() : nullptr;
  if (page && !page->IsKindOf(RWindow::ClassId()))
    data.Problem(script, std::string("puts the recipe book on a ") + page->GetTypeName() +
                             ": it needs an RWindow, through which it shows which course is open");
}

// Each rule gives the script, the name of its modal or null, the lookups, the extra check or null
// and, for the danger zone's result, the script it opens over. The fields are filled by position,
// so their order matters. A window renamed in a script or in the game's code must be renamed here
// too.
std::vector<TScreenRules> MakeRules() {
  std::vector<TScreenRules> rules;
  // The level screen: the bars, the score, the clock, the goal, the kitchen, the power-ups.
  TScreenRules level{"scripts/tolvash.lua", "tolvash", {}};
  // All these are sought from the level window, so they must lie within it. The number of bars
  // comes from RTolvash and follows it when it changes.
  level.lookups.push_back(From(
      HM_WINDOW_CLASS(RTolvash),
      Joined({Named(HM_WINDOW_CLASS(RActivityBar), Numbered("tolvash_bar_", RTolvash::kBars)),
              Named(HM_WINDOW_CLASS(RScorer), {"tolvash_scorer"}),
              Named(HM_WINDOW_CLASS(RTimer), {"tolvash_timer"}),
              Named(kText, {"tolvash_goal", "tolvash_goal_shadow", "tolvash_powerup_01",
                            "tolvash_powerup_01_shadow", "tolvash_powerup_02", "tolvash_powerup_02_shadow",
                            "tolvash_powerup_03", "tolvash_powerup_03_shadow"}),
              Named(kImage, {"tolvash_background"}), Named(kLayer, {"tolvash_backgroundanim"}),
              Named(HM_WINDOW_CLASS(TButton),
                    {"powerup_spatulatime", "powerup_secretspices", "powerup_cookmaster"})})));
  // Each bar has a title and a thermometer of the same names as the other bars', so they are
  // sought from each bar by its name. One search from the level window could not tell which bar
  // lacks its own.
  for (const std::string& bar : Numbered("tolvash_bar_", RTolvash::kBars)) {
    level.lookups.push_back(
        FromNamed(bar, Joined({Named(kText, {"tolvash_bar_title"}),
                               Named(HM_WINDOW_CLASS(RThermometer), {"tolvash_bar_thermometer"})})));
  }
  rules.push_back(level);

  // The end of a level: the front page, its reviews, the progress map and the dishes served.
  std::vector<std::string> dishBacks;
  // Courses count from 1 but the places within a course from 0: the first is "dishback_course1_0".
  // Every course gets as many places as the level has bars.
  for (int course = 1; course <= 3; ++course) {
    for (const std::string& name : Numbered("dishback_course" + std::to_string(course) + "_", RLevel::kBars))
      dishBacks.push_back(name);
  }
  // The progress map joins the dish backs only because it is of the same class, RSpriteLayer.
  dishBacks.push_back("endlevel_progress");
  rules.push_back({"scripts/endlevel.lua",
                   "endlevel",
                   {From(HM_WINDOW_CLASS(REndLevel),
                         Joined({Named(kText, {"endlevel_title_text", "endlevel_continue_text",
                                               "endlevel_continue_shadow", "endlevel_restaurant_review",
                                               "endlevel_score", "endlevel_volume",
                                               "endlevel_bestdish_review", "endlevel_worstdish_review"}),
                                 Named(kImage, {"endlevel_critic"}), Named(kLayer, dishBacks),
                                 Named(HM_WINDOW_CLASS(RScorer), {"endlevel_scorer"})}))},
                   nullptr});

  // The kitchen preparation: the recipe book a grandchild of the preparation (it finds the preparation
  // so), the course buttons beside the book, the menu's slots, the tip, the chef and the stars.
  std::vector<TNamedWindow> courseButtons;
  // The names come from RKitchenPrep's own list, so a button added there is asked for here as
  // well.
  for (const char* button : RKitchenPrep::kCourseButtons)
    courseButtons.push_back({button, HM_WINDOW_CLASS(TButton)});
  std::vector<std::string> slots;
  // The plural words are part of the window names, with slots counted from 0:
  // "kitchenprep_entrees_0" is the first entree's.
  for (const char* course : {"appetizers", "entrees", "desserts"}) {
    for (const std::string& name : Numbered(std::string("kitchenprep_") + course + "_", RKitchenPrep::kSlots))
      slots.push_back(name);
  }
  // The 2 after the book's class is its depth below the preparation, where a child would be 1. The
  // second lookup climbs one parent from the book to reach the course buttons, and CheckBookPage
  // then looks at that same parent.
  rules.push_back(
      {"scripts/kitchenprep.lua",
       "kitchenprep",
       {From(HM_WINDOW_CLASS(RKitchenPrep),
             Joined({{{"kitchenprep_recipetab", HM_WINDOW_CLASS(RRecipeTab), 2}},
                     Named(kText,
                           {"kitchenprep_tip_text", "kitchenprep_startotal", "kitchenprep_appetizers_toggle",
                            "kitchenprep_appetizers_toggle_disabled", "kitchenprep_entrees_toggle",
                            "kitchenprep_desserts_toggle", "kitchenprep_desserts_toggle_disabled"}),
                     Named(kImage, {"kitchenprep_chef"}),
                     Named(kLayer, slots),
                     Named(kAnyWindow, {"kitchenprep_appetizers_disabled", "kitchenprep_desserts_disabled"}),
                     Named(HM_WINDOW_CLASS(RDisableButton), {RKitchenPrep::kContinueButton}),
                     Named(HM_WINDOW_CLASS(TSlider), {"kitchenprep_recipeslider"})})),
        From(HM_WINDOW_CLASS(RRecipeTab), courseButtons, 1)},
       CheckBookPage});

  // A row of the recipe book, built into the row by the book.
  rules.push_back({"scripts/dish.lua",
                   nullptr,
                   {FromScreen(Joined({Named(HM_WINDOW_CLASS(RDishButton), {"dish_button"}),
                                       Named(HM_WINDOW_CLASS(TButton), {"dish_buybutton"}),
                                       Named(kText, {"dish_title", "dish_description", "dish_buydish_up",
                                                     "dish_buydish_cost_up"}),
                                       Named(kImage, {"dish_icon", "dish_background_up",
                                                      "dish_background_down", "dish_background_over"}),
                                       Named(kAnyWindow, Numbered("dish_ribbon_", 5))}))},
                   nullptr});

  // An activity tutorial, built into a window of the level screen.
  rules.push_back({"scripts/tutorial.lua",
                   nullptr,
                   {FromScreen(Joined(
                       {Named(HM_WINDOW_CLASS(RDisableButton), {"tutorial_ok_button"}),
                        Named(kText, {"tutorial_title", "tutorial_body_1", "tutorial_body_2",
                                      "tutorial_body_3", "tutorial_body_1_number", "tutorial_body_2_number"}),
                        Named(kImage, {"tutorial_background"})}))},
                   nullptr});

  // The danger zone: the board, the windows beside it and those of the screen around it.
  rules.push_back(
      {"scripts/dangerzone.lua",
       "dangerzone",
       {FromScreen(Named(HM_WINDOW_CLASS(RDangerZone), {"dangerzone_game"})),
        FromNamed("dangerzone_game",
                  Joined({Named(HM_WINDOW_CLASS(RScorer), {"dangerzone_scorer"}),
                          Named(HM_WINDOW_CLASS(RTimer), {"dangerzone_timer"}),
                          Named(kImage, {"dangerzone_inspector_frame", "dangerzone_inspector"}),
                          Named(HM_WINDOW_CLASS(KSweepDial), {"dangerzone_timer_sweep"}),
                          Named(HM_WINDOW_CLASS(KBar), {"dangerzone_scorer_bar"}),
                          Named(kLayer, {"dangerzone_spritelayer"}), Named(kText, {"dangerzone_goal"})}),
                  1),
        FromNamed("dangerzone_game",
                  Joined({Named(kImage, {"dangerzone_location"}),
                          Named(HM_WINDOW_CLASS(RActiveTextLayer), {"dangerzone_activetext"})}),
                  2)},
       CheckPieces});

  // The danger zone's result, anywhere on its screen: it finds the game under the boxes below it.
  rules.push_back({"scripts/dangerzoneendlevel.lua",
                   "dangerzone_endlevel",
                   {FromScreen({{"", HM_WINDOW_CLASS(RDZEndLevel)}}),
                    From(HM_WINDOW_CLASS(RDZEndLevel),
                         Joined({Named(kText, {"dangerzone_results_score", "dangerzone_results_powerupbody",
                                               "dangerzone_results_shadow", "dangerzone_results",
                                               "dangerzone_results_powerupheader"}),
                                 Named(kImage, {"dangerzone_powerup_icon", "dangerzone_passfail",
                                                "dangerzone_results_inspector"}),
                                 Named(kAnyWindow, {"dangerzone_results_x"})}))},
                   CheckResultFindsGame,
                   "scripts/dangerzone.lua"});

  // The pop-up of an achievement: the button slides with the bounce window that holds it.
  rules.push_back(
      {"scripts/achievement.lua",
       nullptr,
       {From(HM_WINDOW_CLASS(RBounceWindow),
             {{"achievement_button", HM_WINDOW_CLASS(RAchievementButton), 1}}),
        FromNamed("achievement_button", Named(kText, {"achievement_name", "achievement_description"}))},
       nullptr});

  // The achievements screen: a medal button for each achievement, its tooltip beside it.
  TScreenRules medals{"scripts/achievements.lua", nullptr, {}};
  // Filled in the loop along with the tooltip lookups, so the lookup that needs the whole list can
  // only be made after it.
  std::vector<TNamedWindow> buttons;
  for (const std::string& root : AchievementRoots()) {
    buttons.push_back({"achievements_" + root, HM_WINDOW_CLASS(RAchievementTooltipButton)});
    // Climbs one parent from the button, since the tooltip is its neighbour: "achievements_51"
    // goes with "achievements_51_tooltip".
    medals.lookups.push_back(
        FromNamed("achievements_" + root, Named(kAnyWindow, {"achievements_" + root + "_tooltip"}), 1));
  }
  // Goes in front, so that the buttons are asked for before the lookups that start from one of
  // them. With 21 achievements this makes 22 lookups.
  medals.lookups.insert(medals.lookups.begin(), From(HM_WINDOW_CLASS(RAchievements), buttons));
  rules.push_back(medals);

  // The kitchen choice of a la carte: each kitchen's button and the look it has while locked.
  std::vector<std::string> kitchens;
  // Two names a kitchen, six in all, and any class will do for them.
  for (const char* kitchen : {"italian", "asian", "french"}) {
    kitchens.push_back(std::string("kitchenchoice_") + kitchen + "_button");
    kitchens.push_back(std::string("kitchenchoice_") + kitchen + "_disabled");
  }
  rules.push_back({"scripts/kitchenchoice.lua",
                   nullptr,
                   {From(HM_WINDOW_CLASS(RKitchenChoice), Named(kAnyWindow, kitchens))},
                   nullptr});

  // The screens the flow closes by name before the next opens.
  rules.push_back(
      {"scripts/loading.lua", "loading", {FromScreen({{"", HM_WINDOW_CLASS(RLoading)}})}, nullptr});
  // Has no lookups: only the script and the name of its modal matter here.
  rules.push_back({"scripts/story.lua", "story", {}, nullptr});
  return rules;
}

}  // namespace

// Searches depth first and tests the window itself before its children, so a parent wins over a
// match inside it, and an earlier child's whole branch over a later child. Gives null when nothing
// matches; the window passed in must not be null.
TWindow* FindFirst(TWindow* window, int classId) {
  if (window->IsKindOf(classId)) return window;
  for (TWindow* child : window->GetChildren()) {
    if (TWindow* found = FindFirst(child, classId)) return found;
  }
  return nullptr;
}

const std::vector<TScreenRules>& ScreenRules() {
  // Built on the first call, which must come after start-up has filled the class constants above,
  // as MakeRules copies them. The table then lasts until the program ends, so callers may keep
  // references into it.
  static const std::vector<TScreenRules> rules = MakeRules();
  return rules;
}
