/*
 * Runs an achievement pop-up from display to removal. Initialize fills the labels and icon and
 * starts the animation; OnTaskAnimate then counts from its own first step, sends the bouncing
 * parent away and at last calls RemovePopup. The slot number ties the button to the manager, and
 * FreeSlot hands it back once, whether the timer or the destructor ends the pop-up.
 */
#include "game/achievement/achievementbutton.h"

#include "platform/platform.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "toolkit/window/bouncewindow.h"
#include "widget/text.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

TWindow* RAchievementButtonDynamicCreate() {
  return new RAchievementButton;
}

namespace {

constexpr int kAnimationInterval = 16;
constexpr float kIconX = 48, kIconY = 58;

void SetItalicLabel(TWindow* root, const char* name, const str& label) {
  auto* text = TWindow::GetCast<TText>(root->GetChildWindow(name, -1));
  if (!text) return;
  const str value = TPlatform::GetInstance()->GetStringTable()->GetString(label);
  text->SetText(str::getFormatted("<i>%s</i>", value.c_str()));
}

}  // namespace

RAchievementButton::~RAchievementButton() {
  FreeSlot();
}

void RAchievementButton::Initialize(RAchievementManager::EAchievement achievement, unsigned slot) {
  mBounce = GetCast<RBounceWindow>(GetParent());
  mSlot = slot;
  mHasSlot = true;
  const str root = RAchievementManager::GetAchievementRoot(achievement);
  SetItalicLabel(this, "achievement_name", str::getFormatted("achievement_%s_name", root.c_str()));
  SetItalicLabel(this, "achievement_description",
                 str::getFormatted("achievement_%s_description", root.c_str()));
  mIcon = TTexture::Get(str::getFormatted("achievements/%s_icon", root.c_str()), 0);
  StartWindowAnimation(kAnimationInterval, true, true, false);
}

void RAchievementButton::PostDraw() {
  TButton::PostDraw();
  if (!mIcon) return;
  TBegin2d begin;
  mIcon->DrawSprite(kIconX, kIconY, 1, 1, 0, 0);
  begin.Done();
}

bool RAchievementButton::OnTaskAnimate() {
  const uint32_t now = TPlatform::Timer();
  if (!mStarted) {
    mStarted = true;
    mShownTime = now;
  }
  const uint32_t shown = now - mShownTime;
  if (!mLeaving) {
    if (shown >= kShowMs) {
      if (mBounce) mBounce->SetTargetPos(TPoint(kLeaveX, mBounce->GetRect().top));
      mLeaving = true;
    }
    return true;
  }
  const uint32_t leaving = mBounce && mBounce->mBounceLength > 0 ? uint32_t(mBounce->mBounceLength) : 0;
  // A bounce length of 500 removes the pop-up at 7000 ms; without a bouncing parent the length is
  // 0, so the step after the one that set mLeaving removes it.
  if (shown < kShowMs + leaving) return true;
  RemovePopup();
  return false;
}

void RAchievementButton::RemovePopup() {
  RAchievementManager* manager = RAchievementManager::GetInstance();
  // Read before FreeSlot, which clears the manager's pointer to the holder.
  TWindow* holder = manager && mHasSlot ? manager->GetPopup(mSlot) : nullptr;
  FreeSlot();
  TWindowManager* windows = TWindowManager::GetInstance();
  if (!holder || !IsInside(holder) || !holder->GetParent() || !windows) return;
  holder->GetParent()->OrphanChild(holder);
  // The holder contains this button, so OnTaskAnimate touches no member after RemovePopup returns.
  windows->SafeDestroyWindow(holder);
}

void RAchievementButton::FreeSlot() {
  if (mSlotFreed || !mHasSlot) return;
  // The destructor calls this again after RemovePopup; by then the slot may belong to a newer
  // pop-up, which a second release would drop.
  mSlotFreed = true;
  if (RAchievementManager* manager = RAchievementManager::GetInstance())
    manager->DeleteAchievementWindow(mSlot);
}
