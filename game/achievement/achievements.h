#pragma once

#include <vector>

#include "game/achievement/achievementmanager.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/window/window.h"

class RAchievements;
class RAchievementTooltipButton;
TWindow* RAchievementsDynamicCreate();
TWindow* RAchievementTooltipButtonDynamicCreate();

// A button of the achievements screen whose tooltip is the window named after it with "_tooltip",
// somewhere below its parent. Mouse moves go on to the screen, which decides which tooltip shows.
// Scripts create it as "RAchievementTooltipButton".
class RAchievementTooltipButton : public RDisableButton {
  HM_CREATABLE_WINDOW(RAchievementTooltipButton, RDisableButton)

 public:
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  void EnableTooltip();
  void DisableTooltip();

 private:
  TWindow* FindTooltip() const;
};

// The achievements screen: a button "achievements_<root>" for each achievement, enabled when the player
// has earned it, and at most one tooltip shown, the one of the button under the pointer. Scripts create
// it as "RAchievements".
class RAchievements : public RWindow {
  HM_CREATABLE_WINDOW(RAchievements, TImage)

 public:
  // Finds the buttons, enables the earned ones and hides every tooltip.
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnMouseMove(const TPoint& point) override;

  // The button of the achievement at any depth, or null.
  RDisableButton* GetAchievementButton(RAchievementManager::EAchievement achievement);
  void ActivateAchievement(RAchievementManager::EAchievement achievement);
  void DisableTooltips();

  // In achievement order; null where the screen has no such button.
  std::vector<RDisableButton*> mButtons;
};
