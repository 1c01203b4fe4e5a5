/*
 * Tells the window manager which window types the game adds, each as a name with its class id. The
 * table is fixed when the program is built, and RegisterGameWindowTypes walks it once from top to
 * bottom. The game's start-up calls it before it runs the main loop script, which opens the first
 * screen, so the types are known by the time a screen needs them. A new window type needs its
 * header included above and a row in the table.
 */
#include "game/shell/gamewindowtypes.h"

#include "game/achievement/achievementbutton.h"
#include "game/achievement/achievements.h"
#include "game/activity/cursor.h"
#include "game/activity/sweepdial.h"
#include "game/activity/thermometer.h"
#include "game/dangerzone/dangerzone.h"
#include "game/dangerzone/dzendlevel.h"
#include "game/dangerzone/match3.h"
#include "game/kitchen/dishbutton.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/endlevel.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/shell/chooseplayer.h"
#include "game/shell/credits.h"
#include "game/shell/language.h"
#include "game/shell/mainmenu.h"
#include "game/shell/options.h"
#include "game/shell/story.h"
#include "toolkit/frame/split9image.h"
#include "toolkit/frame/split9text.h"
#include "toolkit/gauge/bar.h"
#include "toolkit/gauge/dial.h"
#include "toolkit/layout/adapt.h"
#include "toolkit/widget/activetext.h"
#include "toolkit/widget/buttonedslider.h"
#include "toolkit/widget/dialbutton.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/widget/parentbutton.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/widget/texteditdisable.h"
#include "toolkit/widget/timer.h"
#include "toolkit/window/alert.h"
#include "toolkit/window/bouncewindow.h"
#include "toolkit/window/game.h"
#include "toolkit/window/scrollable.h"
#include "toolkit/window/spritelayer.h"
#include "toolkit/window/window.h"
#include "widget/slider.h"
#include "window/windowmanager.h"

namespace {

// One row of the table. The name is a string literal, so it stays valid for the whole run of the
// program. In each row it is spelled exactly like the class whose id stands beside it; a row that
// mixed the two would register one class under another's name, and the compiler would not notice,
// since every ClassId has the same signature.
struct GameWindowType {
  const char* name;
  // The function and not its result: the id is asked for when the row is registered, not when the
  // table is built.
  int (*classId)();
};

// In the order they are registered; the game's later windows go in at their place.
constexpr GameWindowType kGameWindowTypes[] = {
    {"TMainMenu", &TMainMenu::ClassId},
    {"TOptions", &TOptions::ClassId},
    {"TSlider", &TSlider::ClassId},
    {"TChoosePlayer", &TChoosePlayer::ClassId},
    {"TCredits", &TCredits::ClassId},
    {"RTolvash", &RTolvash::ClassId},
    {"RActivityBar", &RActivityBar::ClassId},
    {"REndLevel", &REndLevel::ClassId},
    {"RGame", &RGame::ClassId},
    {"RScorer", &RScorer::ClassId},
    {"RTimer", &RTimer::ClassId},
    {"RDisableButton", &RDisableButton::ClassId},
    {"RAdapt", &RAdapt::ClassId},
    {"RSpriteLayer", &RSpriteLayer::ClassId},
    {"RDialButton", &RDialButton::ClassId},
    {"RWindow", &RWindow::ClassId},
    {"RKitchenPrep", &RKitchenPrep::ClassId},
    {"RRecipeTab", &RRecipeTab::ClassId},
    {"RScrollable", &RScrollable::ClassId},
    {"RBounceWindow", &RBounceWindow::ClassId},
    {"RParentButton", &RParentButton::ClassId},
    {"RButtonedSlider", &RButtonedSlider::ClassId},
    {"RAchievements", &RAchievements::ClassId},
    {"RMatch3", &RMatch3::ClassId},
    {"RDangerZone", &RDangerZone::ClassId},
    {"RDZEndLevel", &RDZEndLevel::ClassId},
    {"RAchievementButton", &RAchievementButton::ClassId},
    {"RAchievementTooltipButton", &RAchievementTooltipButton::ClassId},
    {"RAlert", &RAlert::ClassId},
    {"RTextEditDisable", &RTextEditDisable::ClassId},
    {"RActiveTextLayer", &RActiveTextLayer::ClassId},
    {"RStory", &RStory::ClassId},
    {"RLoading", &RLoading::ClassId},
    {"RLanguage", &RLanguage::ClassId},
    {"RDishButton", &RDishButton::ClassId},
    {"RKitchenChoice", &RKitchenChoice::ClassId},
    {"KSplit9Image", &KSplit9Image::ClassId},
    {"RSplit9Text", &RSplit9Text::ClassId},
    {"RSplit9Expander", &RSplit9Expander::ClassId},
    {"KBar", &KBar::ClassId},
    {"KSweepDial", &KSweepDial::ClassId},
    {"KDial", &KDial::ClassId},
    {"RCursor", &RCursor::ClassId},
    {"RThermometer", &RThermometer::ClassId},
};

}  // namespace

// Adds the rows in table order, calling each ClassId on its row's turn. The manager must not be
// null, and nothing here guards against a second call, which would hand over every row again.
void RegisterGameWindowTypes(TWindowManager* manager) {
  for (const GameWindowType& type : kGameWindowTypes) manager->AddWindowType(type.name, type.classId());
}
