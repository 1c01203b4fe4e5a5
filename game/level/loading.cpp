#include "game/level/loading.h"

#include "game/dangerzone/dangerzonesettings.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/shell/playervalue.h"
#include "game/shell/settings.h"
#include "game/shell/story.h"
#include "toolkit/util/util.h"

namespace {

constexpr unsigned kRailLevels = 3;  // the first levels, played with their preset dishes

// The screens a loading screen closes before the next one opens.
constexpr const char* kPoppedScreens[] = {"kitchenprep", "endlevel",   "tolvash",
                                          "story",       "dangerzone", "dangerzone_endlevel"};

unsigned LevelsBeaten() {
  return unsigned(PlayerValue<RIntBlock>("kx_levelsbeat", 0));
}

// A danger zone whose level file is broken is not opened: the flow goes on as if none were due.
bool DangerZoneReadable() {
  RDangerZoneSettings settings;
  return settings.ParseLevel(LevelsBeaten());
}

str Transition(const char* choice) {
  return str::getFormatted("PopModal( 'kitchenprep' ); %s", choice);
}

}  // namespace

TWindow* RLoadingDynamicCreate() {
  return new RLoading;
}

bool RLoading::LOADING_SENTPREP = false;
bool RLoading::LOADING_SENTSTORY = false;

void RLoading::PostChildrenInit(TWindowStyle&) {
  StartWindowAnimation(kDecisionDelayMs, true, true, false);
}

bool RLoading::OnTaskAnimate() {
  const Decision decision = Decide();
  // A cut, not a fade to black: the loading picture stays up until the next screen is drawn, however
  // long it takes to build. The command queue runs newest first: the cut is asked for once the texts
  // queued after it have run.
  RUtil::DoLuaString(str::getFormatted("DoCut( [[%s]] );", decision.mTransition.c_str()));
  for (const str& text : decision.mQueued) RUtil::DoLuaString(text);
  return false;
}

RLoading::Decision RLoading::Decide() {
  Decision decision;
  if (LOADING_SENTPREP) decision.mQueued.push_back("LoadRecipes();");
  const char* choice = RKitchenChoice::IsAlaCarte() ? NextAlaCarte() : NextInStory();
  // The screens of the last round go in both modes; à la carte would otherwise pile a level, its end
  // and a loading screen under every new round.
  str pops;
  for (const char* screen : kPoppedScreens) pops += str::getFormatted("\tPopModal( '%s' );", screen);
  decision.mQueued.push_back(pops);
  decision.mTransition = Transition(choice);
  return decision;
}

const char* RLoading::NextAlaCarte() {
  LOADING_SENTPREP = !LOADING_SENTPREP;
  return LOADING_SENTPREP ? "DoModal( 'scripts/kitchenprep.lua' );" : "DoModal( 'scripts/tolvash.lua' );";
}

const char* RLoading::NextInStory() {
  const char* choice = nullptr;
  if (DangerZoneReady() && LevelsLeft() && DangerZoneReadable()) {
    choice = "DoModal( 'scripts/dangerzone.lua' );";
  } else if (IsStoryReady() && !LOADING_SENTSTORY) {
    LOADING_SENTSTORY = true;
    choice = "DoModal( 'scripts/story.lua' );";
  } else if (!LevelsLeft()) {
    choice = "PopModal( 'loading' ); DoModal( 'scripts/credits.lua' );";
  } else if (AfterRails()) {
    if (LOADING_SENTPREP) {
      LOADING_SENTPREP = false;
      LOADING_SENTSTORY = false;
    } else {
      LOADING_SENTPREP = true;
      choice = "DoModal( 'scripts/kitchenprep.lua' );";
    }
  }
  return choice ? choice : "DoModal( 'scripts/tolvash.lua' );";
}

bool RLoading::LevelsLeft() {
  return PlayerValue<RIntBlock>("kx_levelsbeat", 0) < kLevels;
}

bool RLoading::AfterRails() {
  return LevelsBeaten() >= kRailLevels;
}

bool RLoading::DangerZoneReady() {
  const unsigned beaten = LevelsBeaten();
  const unsigned played = unsigned(PlayerValue<RIntBlock>("kx_dzplayed", 0));
  return beaten != 0 && beaten % kDangerZoneEvery == 0 && beaten > unsigned(kDangerZoneEvery) * played;
}

bool RLoading::IsStoryReady() {
  return RStory::STORY_MAP[LevelsBeaten() + 1].length() != 0;
}
