/*
 * Records earned achievements in the player's settings state and puts their pop-ups on the top
 * modal window. AwardAchievement chains the two halves: EarnAchievement stores the byte and
 * decides whether to announce, then ShowPopup claims a slot and builds the windows. The pop-up's
 * button gives the slot back through DeleteAchievementWindow. Slots only point at windows that the
 * screen's tree holds, so a slot has to be cleared when its holder goes.
 */
#include "game/achievement/achievementmanager.h"

#include <algorithm>
#include <cstdio>

#include "core/rect.h"
#include "game/achievement/achievementbutton.h"
#include "game/shell/settings.h"
#include "toolkit/state/binaryblock.h"
#include "toolkit/state/state.h"
#include "window/modalwindow.h"
#include "window/window.h"
#include "window/windowmanager.h"

RAchievementManager* RAchievementManager::gAchievementManager = nullptr;

namespace {

const char* const kEarnedKey = "kx_achievements";
const char* const kPopupScript = "scripts/achievement.lua";
// A screen names where its pop-ups cover no heading with a window of this name.
const char* const kPlaceName = "achievement_place";

// Indexed by EAchievement, so the order must follow the enum: eStars5x50 is 3 and gives "550".
const char* const kRoots[RAchievementManager::kNumAchievements] = {
    "51",           "510",           "520",          "550",        "5200",
    "1perfect",     "5perfect",      "10perfect",    "50perfect",  "1recipe",
    "5recipe",      "20recipe",      "allrecipe",    "noapp",      "passed_italian",
    "passed_asian", "passed_french", "cboh_italian", "cboh_asian", "cboh_french",
    "5all",
};

bool IsAchievement(int achievement) {
  return achievement >= 0 && achievement < RAchievementManager::kNumAchievements;
}

// Where the slot's holder goes in the screen: at the top left of the screen's place for pop-ups, each
// further slot a spacing higher (no higher than the screen's top); without a place, down from the top
// left corner.
TPoint PopupPosition(TWindow* screen, unsigned slot) {
  const int spacing = RAchievementManager::kSlotSpacing * int(slot);
  TWindow* place = screen->GetChildWindow(kPlaceName, -1);
  if (!place) return TPoint(0, spacing);
  TPoint at(0, 0), origin(0, 0);
  place->ClientToScreen(&at);
  screen->ClientToScreen(&origin);
  // With the place 300 below the screen's top, slots 0 to 2 sit at 300, 186 and 72; slots 3 and 4
  // would be at -42 and -156, so both are clamped to 0.
  return TPoint(at.x - origin.x, std::max(0, at.y - origin.y - spacing));
}

}  // namespace

RAchievementManager* RAchievementManager::CreateAchievementManager() {
  // Deleting first lets a repeated call replace the instance instead of leaking it.
  DeleteAchievementManager();
  gAchievementManager = new RAchievementManager;
  return gAchievementManager;
}

void RAchievementManager::DeleteAchievementManager() {
  delete gAchievementManager;
  gAchievementManager = nullptr;
}

str RAchievementManager::GetAchievementRoot(EAchievement achievement) {
  return IsAchievement(achievement) ? str(kRoots[achievement]) : str();
}

VBinaryBlock* RAchievementManager::EarnedBlock(EAchievement achievement) {
  TSettings* settings = TSettings::GetInstance();
  RState* state = settings ? settings->GetState() : nullptr;
  VBinaryBlock* block = state ? state->GetBinaryBlock(kEarnedKey) : nullptr;
  // The size test keeps Get and Set inside a block with fewer bytes than there are achievements.
  // The block is fetched anew on each call, so no pointer to it is kept here.
  return block && IsAchievement(achievement) && achievement < block->GetSize() ? block : nullptr;
}

bool RAchievementManager::AchievementEarned(EAchievement achievement) const {
  const VBinaryBlock* block = EarnedBlock(achievement);
  return block && block->Get(achievement) == 1;
}

bool RAchievementManager::EarnAchievement(EAchievement achievement, bool onlyIfNew) {
  if (!IsAchievement(achievement)) {
    std::fprintf(stderr, "RAchievementManager: there is no achievement %d\n", int(achievement));
    return false;
  }
  if (onlyIfNew && AchievementEarned(achievement)) return false;
  // When there is no block, AchievementEarned stays false, so onlyIfNew does not stop the same
  // achievement from being announced again.
  if (VBinaryBlock* block = EarnedBlock(achievement)) {
    block->Set(1, achievement, 1);
    block->Save();
  }
  return true;
}

void RAchievementManager::AwardAchievement(EAchievement achievement, bool onlyIfNew) {
  if (EarnAchievement(achievement, onlyIfNew)) ShowPopup(achievement);
}

void RAchievementManager::ShowPopup(EAchievement achievement) {
  unsigned slot = 0;
  while (slot < kNumSlots && mPopups[slot]) ++slot;
  TWindowManager* windows = TWindowManager::GetInstance();
  TModalWindow* top = windows ? windows->GetTopModalWindow() : nullptr;
  // Tested before the holder is created, so giving up leaves no window without an owner and no
  // slot taken.
  if (slot == kNumSlots || !top) return;
  auto* holder = new TWindow;
  // Claimed before the script runs, so another ShowPopup during it would pick a different slot.
  mPopups[slot] = holder;
  top->AdoptChild(holder, true);
  windows->RunScript(holder, kPopupScript);
  // Sized only now, because the script has just added the children.
  holder->FitToChildren();
  const TPoint at = PopupPosition(top, slot);
  holder->SetWindowPos(at.x, at.y);
  auto* button = TWindow::GetCast<RAchievementButton>(holder->GetChildWindow("achievement_button", -1));
  if (button) {
    button->Initialize(achievement, slot);
  } else {
    // Nothing would ever give the slot back: the empty holder stays, the slot does not.
    std::fprintf(stderr, "RAchievementManager: %s made no achievement button\n", kPopupScript);
    mPopups[slot] = nullptr;
  }
}

void RAchievementManager::DeleteAchievementWindow(unsigned slot) {
  if (slot < kNumSlots) mPopups[slot] = nullptr;
}
