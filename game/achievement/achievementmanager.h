#pragma once

#include "core/str.h"

class TWindow;
class VBinaryBlock;

// The twenty-one achievements: which ones the current player has earned (the player's saved bytes
// "kx_achievements", one a achievement, 1 when earned) and the pop-ups that announce a new one, at most
// five at once, stacked 114 pixels apart over the screen on top: up from the screen's window
// "achievement_place" (a place that covers none of its headings), or down from its top left corner. One
// for the whole run of the program, made by the game's start-up; game-play code decides when an
// achievement is reached.
class RAchievementManager {
 public:
  enum EAchievement {
    eStars5x1 = 0,  // dishes served with 5 or 6 stars: 1, 10, 20, 50, 200
    eStars5x10,
    eStars5x20,
    eStars5x50,
    eStars5x200,
    ePerfect1,  // dishes served with 6 stars: 1, 5, 10, 50
    ePerfect5,
    ePerfect10,
    ePerfect50,
    eRecipe1,  // dishes bought: 1, 5, 20, all 75
    eRecipe5,
    eRecipe20,
    eRecipeAll,
    eNoCookMaster,  // the last level won without ever using the cook master
    ePassedItalian,
    ePassedAsian,
    ePassedFrench,
    eDangerZoneItalian,  // the kitchens' danger zones won
    eDangerZoneAsian,
    eDangerZoneFrench,
    eAllDishesFiveStars,  // every dish served at least once with 5 or more stars
  };
  static constexpr int kNumAchievements = 21;
  static constexpr unsigned kNumSlots = 5;
  static constexpr int kSlotSpacing = 114;

  static RAchievementManager* CreateAchievementManager();
  static void DeleteAchievementManager();
  static RAchievementManager* GetInstance() { return gAchievementManager; }

  RAchievementManager(const RAchievementManager&) = delete;
  RAchievementManager& operator=(const RAchievementManager&) = delete;

  // The text that names its labels, windows and icon; "" for a value outside the twenty-one.
  static str GetAchievementRoot(EAchievement achievement);
  // False without a saved byte for it (no player, a missing or short block, a value outside the
  // twenty-one).
  bool AchievementEarned(EAchievement achievement) const;
  // Stores the achievement as earned and writes the preference file; with onlyIfNew, an earned one is
  // left alone. Whether it is to be announced: false for one left alone or a value outside the
  // twenty-one. Without a saved byte nothing is stored, but it is still to be announced.
  bool EarnAchievement(EAchievement achievement, bool onlyIfNew);
  // Announces the achievement with a pop-up, built now by its script, with its icon; with five pop-ups
  // on screen, none. Building it may end the step (the game closing): game code saves all the step
  // earns before.
  void ShowPopup(EAchievement achievement);
  // Earns the achievement, then announces it.
  void AwardAchievement(EAchievement achievement, bool onlyIfNew);
  // The pop-up of the slot has left or is gone: the slot is free again. Its windows stay in the tree.
  void DeleteAchievementWindow(unsigned slot);
  // The holder of the slot's pop-up, or null when the slot is free.
  TWindow* GetPopup(unsigned slot) const { return slot < kNumSlots ? mPopups[slot] : nullptr; }

 private:
  RAchievementManager() = default;
  // The saved bytes when they hold the achievement.
  static VBinaryBlock* EarnedBlock(EAchievement achievement);

  static RAchievementManager* gAchievementManager;

  TWindow* mPopups[kNumSlots] = {};  // not owned: the screen's tree holds them
};
