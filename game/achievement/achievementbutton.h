#pragma once

#include <cstdint>
#include <memory>

#include "game/achievement/achievementmanager.h"
#include "widget/button.h"

class RBounceWindow;
class RAchievementButton;
class TTexture;
TWindow* RAchievementButtonDynamicCreate();

// The body of the pop-up that announces a new achievement, inside a bouncing window: its name,
// description and icon. It stays 6.5 s (platform time), then sends its bouncing parent off the right
// edge and, once that move is over, gives its slot back to the manager and takes the pop-up's windows
// out of the screen (rather than leave them over it until the screen closes). Scripts create it as
// "RAchievementButton".
class RAchievementButton : public TButton {
  HM_CREATABLE_WINDOW(RAchievementButton, TButton)

 public:
  static constexpr uint32_t kShowMs = 6500;
  // Where the bouncing parent goes when it leaves: off the 800-pixel screen's right edge.
  static constexpr int32_t kLeaveX = 1103;

  ~RAchievementButton() override;

  // Fills in "achievement_name", "achievement_description" and the icon, and starts the timing.
  void Initialize(RAchievementManager::EAchievement achievement, unsigned slot);
  // The icon, centred at (48, 58).
  void PostDraw() override;
  bool OnTaskAnimate() override;

  // Platform time of the first animation step; 0 before it.
  uint32_t GetShownTime() const { return mShownTime; }
  bool IsLeaving() const { return mLeaving; }
  bool SlotFreed() const { return mSlotFreed; }

 private:
  void FreeSlot();
  // Frees the slot and destroys the pop-up's holder.
  void RemovePopup();

  std::shared_ptr<TTexture> mIcon;
  uint32_t mShownTime = 0;  // platform time of the first animation step
  bool mStarted = false;    // the first step has run
  bool mLeaving = false;
  RBounceWindow* mBounce = nullptr;  // the parent; null when it is not a bouncing window
  unsigned mSlot = 0;
  bool mHasSlot = false;  // Initialize gave it one
  bool mSlotFreed = false;
};
