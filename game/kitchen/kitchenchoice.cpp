/*
 * Decides which kitchen à-la-carte play uses and which kitchens the player has opened. The choice
 * is a static, so it outlasts the window whose script set it, and GetCurrentKitchen reads it only
 * in à-la-carte mode.
 */
#include "game/kitchen/kitchenchoice.h"

#include "game/level/tolvash.h"
#include "game/shell/playervalue.h"
#include "script/boundglobals.h"

TWindow* RKitchenChoiceDynamicCreate() {
  return new RKitchenChoice;
}

int RKitchenChoice::ALACARTE_CURRENTLOCATION = RKitchenChoice::kItalian;

RKitchenChoice::RKitchenChoice() {
  BindGlobals();
}

RKitchenChoice::~RKitchenChoice() = default;

bool RKitchenChoice::IsAlaCarte() {
  const TSettings* settings = TSettings::GetInstance();
  return settings && settings->GetCurrentGameMode() == TSettings::kModeAlaCarte;
}

int RKitchenChoice::GetCurrentKitchen() {
  return IsAlaCarte() ? ALACARTE_CURRENTLOCATION : int(RTolvash::GetCurrentLocation());
}

void RKitchenChoice::SetCurrentLevel(int kitchen) {
  if (kitchen >= kItalian && kitchen <= kFrench) ALACARTE_CURRENTLOCATION = kitchen;
}

int RKitchenChoice::GetLatestUnlocked() {
  const int beaten = PlayerValue<RIntBlock>("kx_levelsbeat", 0);
  // The steps are 15, 30 and 45 levels beaten: 29 still gives Italian, 30 gives Asian and 45 gives
  // French.
  if (beaten > 44) return kFrench;
  if (beaten > 29) return kAsian;
  if (beaten >= 15) return kItalian;
  return kNoKitchen;
}

void RKitchenChoice::PostChildrenInit(TWindowStyle& style) {
  RBounceWindow::PostChildrenInit(style);
  static const char* const kKitchens[] = {"italian", "asian", "french"};
  // kNoKitchen is 3, above every kitchen, so it has to be ruled out apart from the comparison
  // below, or all three would count as open.
  const int latest = GetLatestUnlocked();
  for (int kitchen = kItalian; kitchen <= kFrench; ++kitchen) {
    // A kitchen is open when it is the latest or comes before it.
    const bool open = latest != kNoKitchen && kitchen <= latest;
    // The child named here is the one hidden: an open kitchen loses its "disabled" picture and
    // keeps its button.
    DisableChild(str::getFormatted("kitchenchoice_%s_%s", kKitchens[kitchen], open ? "disabled" : "button"));
  }
}
