/*
 * Shows which achievements are earned, and a tooltip for the button under the pointer.
 * PostChildrenInit collects the buttons, enables the earned ones and hides the tooltips. From then
 * on RAchievements::OnMouseMove picks the button; a tooltip button lets moves through to it by
 * returning false, and calls it directly from OnMouseLeave. Buttons and tooltips are tied by name
 * alone, so the scripts' window names must match ButtonName and TooltipName.
 */
#include "game/achievement/achievements.h"

#include <cstdlib>

#include "core/rect.h"
#include "window/windowmanager.h"

TWindow* RAchievementTooltipButtonDynamicCreate() {
  return new RAchievementTooltipButton;
}

TWindow* RAchievementsDynamicCreate() {
  return new RAchievements;
}

namespace {

str ButtonName(RAchievementManager::EAchievement achievement) {
  return str::getFormatted("achievements_%s", RAchievementManager::GetAchievementRoot(achievement).c_str());
}

str TooltipName(const str& button) {
  return str::getFormatted("%s_tooltip", button.c_str());
}

void ShowWindow(TWindow* window, bool shown) {
  // Skipping a window already in the wanted state spares a redraw of the screen on each pointer
  // move; null is accepted, so callers pass lookups straight in.
  if (!window || window->IsVisible() == shown) return;
  window->SetFlags(shown ? uint32_t(TWindow::kFlagVisible) : 0u);
  if (TWindowManager* windows = TWindowManager::GetInstance()) windows->InvalidateScreen();
}

}  // namespace

bool RAchievementTooltipButton::OnMouseMove(const TPoint& point) {
  RDisableButton::OnMouseMove(point);
  return false;
}

bool RAchievementTooltipButton::OnMouseLeave() {
  RDisableButton::OnMouseLeave();
  // The move that took the pointer off this button reaches no other window: the screen's tooltip
  // follows the pointer now rather than at its next move.
  TWindowManager* windows = TWindowManager::GetInstance();
  auto* screen = GetCast<RAchievements>(GetParent());
  if (!windows || !screen) return false;
  TPoint point = windows->GetMousePoint();
  TRect own;
  GetWindowRect(&own);
  if (own.Contains(point)) {
    // It left without moving off (out of the game's window, or under another screen).
    DisableTooltip();
  } else {
    // Converted only after the test against the button's own rectangle, which is in screen
    // coordinates; OnMouseMove expects client ones.
    screen->ScreenToClient(&point);
    screen->OnMouseMove(point);
  }
  return false;
}

TWindow* RAchievementTooltipButton::FindTooltip() const {
  TWindow* parent = GetParent();
  return parent ? parent->GetChildWindow(TooltipName(GetName()), -1) : nullptr;
}

void RAchievementTooltipButton::EnableTooltip() {
  ShowWindow(FindTooltip(), true);
}

void RAchievementTooltipButton::DisableTooltip() {
  ShowWindow(FindTooltip(), false);
}

void RAchievements::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  const RAchievementManager* manager = RAchievementManager::GetInstance();
  // Cleared so that a second run does not append another set and break the match between index and
  // achievement.
  mButtons.clear();
  for (int a = 0; a < RAchievementManager::kNumAchievements; ++a) {
    const auto achievement = RAchievementManager::EAchievement(a);
    mButtons.push_back(GetAchievementButton(achievement));
    if (manager && manager->AchievementEarned(achievement)) ActivateAchievement(achievement);
  }
  DisableTooltips();
}

RDisableButton* RAchievements::GetAchievementButton(RAchievementManager::EAchievement achievement) {
  return GetCast<RDisableButton>(GetChildWindow(ButtonName(achievement), -1));
}

void RAchievements::ActivateAchievement(RAchievementManager::EAchievement achievement) {
  if (RDisableButton* button = GetAchievementButton(achievement)) button->ToggleState(false);
}

// Goes by name rather than through mButtons, so a tooltip is hidden even where its button is
// missing or of another type.
void RAchievements::DisableTooltips() {
  for (int a = 0; a < RAchievementManager::kNumAchievements; ++a)
    ShowWindow(GetChildWindow(TooltipName(ButtonName(RAchievementManager::EAchievement(a))), -1), false);
}

bool RAchievements::OnMouseMove(const TPoint& point) {
  TRect own;
  GetWindowRect(&own);
  RAchievementTooltipButton* chosen = nullptr;
  int chosenDistance = 0;
  for (RDisableButton* entry : mButtons) {
    auto* button = GetCast<RAchievementTooltipButton>(entry);
    if (!button) continue;
    // The button's rectangle in this window's client coordinates, whatever its depth.
    TRect rect;
    button->GetWindowRect(&rect);
    // With this window's left edge at 100 and the button's at 340, the button starts at 240 here.
    rect = TRect(rect.left - own.left, rect.top - own.top, rect.right - own.left, rect.bottom - own.top);
    if (!rect.Contains(point)) {
      button->DisableTooltip();
      continue;
    }
    // Overlapping buttons: the one whose centre is nearest the pointer.
    const int distance =
        std::abs(point.x - (rect.left + rect.right) / 2) + std::abs(point.y - (rect.top + rect.bottom) / 2);
    // The distance adds the horizontal and vertical offsets, so 30 across and 40 down count as 70.
    // On a tie the earlier button in achievement order stays chosen.
    if (chosen && distance >= chosenDistance) {
      button->DisableTooltip();
      continue;
    }
    if (chosen) chosen->DisableTooltip();
    chosen = button;
    chosenDistance = distance;
  }
  // Shown last, once the other buttons' tooltips are hidden; with the pointer over no button, none
  // shows.
  if (chosen) chosen->EnableTooltip();
  return true;
}
