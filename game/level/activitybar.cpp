/*
 * Runs the row of activities for one recipe: it fills the slots, fades out and replaces finished
 * activities, and slides the rest together. Initialize places the first activities and sets
 * mNeedsCheck; the next animation step then runs CheckActivities, which does the removing,
 * refilling and packing. An activity on the bar is held both by mSlots and by the recipe's list,
 * and RemoveActivity takes it out of both. A tutorial shown by the bar limits clicks to the
 * activity it explains.
 */
#include "game/level/activitybar.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug.h"
#include "game/activity/activity.h"
#include "game/activity/recipe.h"
#include "game/activity/thermometer.h"
#include "game/level/activitytutorial.h"
#include "game/level/characterengine.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "text/textgraphic.h"
#include "widget/text.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

TWindow* RActivityBarDynamicCreate() {
  return new RActivityBar;
}

namespace {
// GetSlotPos and GetOccupiedPos must use the same width for a side, because the bar's shift
// cancels the shift of the activities within it.
constexpr int kSlotWidth = 163, kMirroredSlotWidth = 160, kSlotTop = 41;
constexpr int kBounceLength = 250;
constexpr int kScreenWidth = 800;
}  // namespace

void RActivityBar::SetOneLineTitle(TText* title, const str& name) {
  title->SetText(name);
  const TTextGraphic* graphic = title->GetTextGraphic();
  if (!graphic) return;
  // Shrinks the title one size at a time, starting just below its normal size, until it fits on
  // one line. A name too long even at kSmallestTitleSize stays at that size on several lines.
  for (unsigned size = graphic->GetSize() - 1; graphic->GetLineCount() > 1 && size >= kSmallestTitleSize;
       --size)
    title->SetText(str::getFormatted("<font size='%u'>%s</font>", size, name.c_str()));
}

RActivityBar::RActivityBar() = default;

RActivityBar::~RActivityBar() {
  if (mFrame) {
    // Taken out of the children before it is deleted, so the window's own cleanup does not meet it
    // again.
    OrphanChild(mFrame);
    delete mFrame;
  }
  // The tutorial's fades draw into a window that goes with the level window.
  if (mTutorial) mTutorial->Detach();
}

bool RActivityBar::OnTaskAnimate() {
  RBounceWindow::OnTaskAnimate();
  // The work waits for an animation step and runs once per request, since CheckActivities clears
  // the flag.
  if (mNeedsCheck) CheckActivities();
  return true;
}

void RActivityBar::Initialize(RRecipe* recipe) {
  mRecipe = recipe;
  if (recipe) recipe->mBar = this;
  mFinalPlaced = false;
  if (recipe) {
    // Every activity is offered, and AddActivity turns down those that are not ready. Once the bar
    // is full, FirstEmptySlot returns kSlots, which is refused too.
    for (RActivity* activity : recipe->mActivities) AddActivity(activity, FirstEmptySlot());
  }
  // Made once and kept, so a later Initialize for another recipe reuses the same frame.
  if (!mFrame) {
    mFrame = new RBounceWindow;
    mFrame->SetTexture(TTexture::Get("gfx/frame", 0), 1.0f);
    mFrame->mBounceFunction = 0;
    AdoptChild(mFrame, true);
    mFrame->mBounceLength = kBounceLength;
  }
  // Comes after the activities are placed, because the frame starts on one of them.
  mFrame->Initialize(GetInitFramePos());
  if (recipe) {
    if (TText* title = GetChildText("tolvash_bar_title", -1)) {
      title->SetLineSpacing(-4);
      SetOneLineTitle(title, recipe->GetName());
    }
  }
  if (TWindow* thermometer = GetChildWindow("tolvash_bar_thermometer", -1)) {
    mThermometer = GetCast<RThermometer>(thermometer);
    if (mThermometer) {
      mThermometer->SetPos(1.0f);
      mThermometer->mHeld = true;
    }
  }
  mNeedsCheck = true;
  StartWindowAnimation(16, true, true, false);
}

unsigned RActivityBar::FirstEmptySlot() const {
  for (unsigned slot = 0; slot < kSlots; ++slot) {
    if (!mSlots[slot]) return slot;
  }
  return kSlots;
}

bool RActivityBar::AddActivity(RActivity* activity, unsigned slot) {
  // Nothing is changed before this test passes. A null activity is accepted as input because
  // FindReadyActivity returns null when nothing can be placed.
  if (!activity || slot >= kSlots || mSlots[slot] || !IsReady(activity)) return false;
  mSlots[slot] = activity;
  activity->mBar = this;
  TModalWindow* modal = TPlatform::GetInstance()->GetWindowManager()->GetTopModalWindow();
  if (modal) activity->mClock = modal->GetClock();
  activity->mTickTime = 0;
  activity->mFrameTime = 0;
  activity->SetWindowSize(kActivityWidth, kActivityHeight);
  const TPoint at = GetSlotPos(slot);
  activity->SetWindowPos(at.x, at.y);
  AdoptChild(activity, true);
  // The target equals the present position, so the activity does not slide when it appears.
  activity->mTargetPos = at;
  activity->mBounceFunction = 0;
  activity->mBounceLength = kBounceLength;
  activity->InitCursor();
  activity->mPlaced = true;
  // Remembered so that the next CheckActivities puts it straight into its packed position instead
  // of sliding it there.
  mJustPlaced.push_back(activity);
  activity->StartFade(true);
  AttemptTutorial(activity);
  if (mFrame) mFrame->SetWindowDepth(activity);
  return true;
}

int RActivityBar::SlotOf(const RActivity* activity) const {
  for (unsigned slot = 0; slot < kSlots; ++slot) {
    // The null test matters because empty slots hold null and would match a null activity.
    if (activity && mSlots[slot] == activity) return int(slot);
  }
  return -1;
}

bool RActivityBar::RemoveActivity(RActivity* activity) {
  const int slot = SlotOf(activity);
  if (slot < 0) return false;
  // Striking the finished id from the others' requirements is what lets FindReadyActivity pick one
  // of them right afterwards.
  RemoveRequirements(activity->mId);
  if (activity->mScore->mCounts && mRecipe) {
    const float score = activity->mScore->GetScore();
    mRecipe->mScores.push_back(score);
    RTolvash* level = RTolvash::gTolvash;
    // A score of exactly 50 still counts as sad.
    if (level && level->mChef)
      level->mChef->PlayAnim(score > 50 ? RCharacterEngine::eHappy : RCharacterEngine::eSad);
  }
  // The boost is read here because the activity may be deleted just below.
  if (mThermometer) mThermometer->SetPos(mThermometer->GetPos() + activity->GetThermoBoost());
  if (mRecipe) {
    auto entry = std::find(mRecipe->mActivities.begin(), mRecipe->mActivities.end(), activity);
    if (entry != mRecipe->mActivities.end()) {
      // All other references go before the delete, and the recipe's entry is erased right after
      // it, so no list is left with a dangling pointer.
      mJustPlaced.erase(std::remove(mJustPlaced.begin(), mJustPlaced.end(), activity), mJustPlaced.end());
      OrphanChild(activity);
      delete activity;
      mSlots[slot] = nullptr;
      mRecipe->mActivities.erase(entry);
    }
  }
  // Called last, when the recipe's list no longer holds the activity.
  if (RTolvash::gTolvash) RTolvash::gTolvash->CheckCourses();
  return true;
}

void RActivityBar::RemoveRequirements(unsigned id) {
  if (!mRecipe) return;
  for (RActivity* activity : mRecipe->mActivities) {
    if (activity) activity->mRequirements.remove(id);
  }
}

bool RActivityBar::IsReady(RActivity* activity) const {
  if (activity->HasRequirements()) return false;
  if (!mRecipe || !RTolvash::gLevel) return true;
  const std::shared_ptr<RActivityTutorial> tutorial =
      RTolvash::gLevel->TriggerTutorial(mRecipe->mName, activity);
  // Only a tutorial without a window yet can hold an activity back.
  if (!tutorial || tutorial->mWindow) return true;
  // An activity that would open a tutorial waits until the ones before it in the recipe have left
  // the bar. With A, B and C in the recipe and a tutorial on C, C is refused while A or B is
  // placed; activities after C do not matter.
  for (const RActivity* before : mRecipe->mActivities) {
    if (before == activity) break;
    if (before && before->mPlaced) return false;
  }
  return true;
}

RActivity* RActivityBar::FindReadyActivity() const {
  if (!mRecipe) return nullptr;
  // The recipe's order decides: the first ready activity not yet placed is taken.
  for (RActivity* activity : mRecipe->mActivities) {
    if (activity && !activity->mPlaced && IsReady(activity)) return activity;
  }
  return nullptr;
}

bool RActivityBar::SlotsClear() const {
  return std::none_of(mSlots, mSlots + kSlots, [](const RActivity* activity) { return activity; });
}

void RActivityBar::CheckActivities() {
  for (unsigned slot = 0; slot < kSlots; ++slot) {
    RActivity* activity = mSlots[slot];
    // The tutorial's own activity stays on the bar, even when finished, for as long as the bar
    // holds that tutorial.
    if (!activity || !activity->mFinished || activity->mFade || IsTutorialActivity(activity)) continue;
    // Leaving takes two checks: the first starts the fade out, and a later one, with mFadedOut
    // set, removes the activity and offers its place to the next.
    if (!activity->mFadedOut) {
      activity->StartFade(false);
    } else if (RemoveActivity(activity)) {
      AddActivity(FindReadyActivity(), FirstEmptySlot());
    }
  }
  // Closes the gaps while keeping the order: A, empty, C becomes A, C, empty.
  RActivity* packed[kSlots] = {};
  unsigned occupied = 0;
  for (RActivity* activity : mSlots) {
    if (activity) packed[occupied++] = activity;
  }
  // Must come before SetFramePos below, which limits the frame to mOccupied slots.
  ChangeOccupied(occupied);
  std::copy(packed, packed + kSlots, mSlots);
  for (unsigned slot = 0; slot < occupied; ++slot) {
    RActivity* activity = mSlots[slot];
    // Packed activities use the last positions of the row, and the bar moves out by the number of
    // empty slots. On the unmirrored side with one slot empty, the first activity sits at 163
    // within a bar heading for -163, so it ends at 0.
    const TPoint at = GetSlotPos(slot + kSlots - occupied);
    if (std::find(mJustPlaced.begin(), mJustPlaced.end(), activity) != mJustPlaced.end())
      activity->SetWindowPos(at.x, at.y);
    activity->SetTargetPos(at);
  }
  // From now on these activities slide like the others.
  mJustPlaced.clear();
  SetFramePos(mFramePos);
  mNeedsCheck = false;
}

void RActivityBar::ChangeOccupied(unsigned occupied) {
  if (occupied == mOccupied) return;
  mOccupied = occupied;
  SetTargetPos(GetOccupiedPos(occupied));
}

TPoint RActivityBar::GetSlotPos(unsigned slot) const {
  const int width = GetRect().Width();
  // On a wide enough mirrored bar the difference is negative and abs turns it round, so higher
  // slots lie further left. Together with the bar's own position, the first packed activity ends
  // at 800 - 191 = 609 and the second at 449.
  const int x = mMirrored ? std::abs(191 - width + kMirroredSlotWidth * int(slot)) : kSlotWidth * int(slot);
  return TPoint(x, kSlotTop);
}

TPoint RActivityBar::GetOccupiedPos(unsigned occupied) const {
  const int width = GetRect().Width();
  const int y = GetRect().top;
  const int missing = int(kSlots) - int(occupied);
  // An empty bar moves further than its slots alone require; on the unmirrored side that is 44
  // beyond the full row.
  if (occupied == 0)
    return TPoint(mMirrored ? kScreenWidth - width + 640 + 62 : -(int(kSlots) * kSlotWidth) - 44, y);
  return TPoint(mMirrored ? kScreenWidth - width + missing * kMirroredSlotWidth : -missing * kSlotWidth, y);
}

TPoint RActivityBar::GetInitFramePos() {
  for (unsigned i = 0; i < kSlots; ++i) {
    // The mirrored bar is searched from its last slot down. The slot found is also stored in
    // mFramePos, which an empty bar leaves unchanged.
    const unsigned slot = mMirrored ? kSlots - 1 - i : i;
    if (mSlots[slot]) {
      mFramePos = slot;
      return TPoint(mSlots[slot]->GetRect().left, mSlots[slot]->GetRect().top);
    }
  }
  return TPoint(0, 0);
}

void RActivityBar::SetFramePos(unsigned slot) {
  // Keeps the frame on an occupied slot: with 2 occupied, slot 3 becomes 1. With none it becomes
  // 0, whose empty slot leaves the frame where it is.
  if (slot >= mOccupied) slot = mOccupied ? mOccupied - 1 : 0;
  mFramePos = slot;
  // Aims at the activity's target and not its present position, so the frame arrives where a
  // sliding activity will stop.
  if (mFrame && slot < kSlots && mSlots[slot]) mFrame->SetTargetPos(mSlots[slot]->mTargetPos);
}

void RActivityBar::SetFramePos(RActivity* activity) {
  const int slot = SlotOf(activity);
  if (slot >= 0) SetFramePos(unsigned(slot));
}

bool RActivityBar::IsTutorialActivity(const RActivity* activity) const {
  // Both the recipe name and the activity id must match, since the tutorial is identified by the
  // pair.
  return mTutorial && mRecipe && activity && mTutorial->mOnRecipe == mRecipe->mName &&
         mTutorial->mOnId == int(activity->mId);
}

bool RActivityBar::CanClickActivity(const RActivity* activity) const {
  // A fading activity takes no clicks, even when the tutorial is about it.
  if (activity->mFade) return false;
  return !mTutorial || IsTutorialActivity(activity);
}

void RActivityBar::AttemptTutorial(const RActivity* activity) {
  // A bar that still holds a tutorial does not start another.
  if (mTutorial || !mRecipe || !RTolvash::gLevel) return;
  ShowTutorial(RTolvash::gLevel->TriggerTutorial(mRecipe->mName, activity));
}

void RActivityBar::ShowTutorial(const std::shared_ptr<RActivityTutorial>& tutorial) {
  RTolvash* level = RTolvash::gTolvash;
  // A tutorial shows once: a second bar cooking its recipe, or a loop of tutorials, does not bring it back.
  if (!tutorial || !level || tutorial->mWindow) return;
  auto* window = new RWindow;
  window->SetName("tutorial");
  level->AdoptChild(window, true);
  TWindowManager* manager = TPlatform::GetInstance()->GetWindowManager();
  // A window without its OK button could never close, and its bar would stay locked: not shown.
  if (!manager->RunScript(window, RActivityTutorial::kScript) || !tutorial->Attach(window, this)) {
    WriteDbg("TUTORIAL: %s made no tutorial window with an OK button", RActivityTutorial::kScript);
    level->OrphanChild(window);
    delete window;
    return;
  }
  window->FitToChildren();
  window->SetWindowPos(tutorial->mX, tutorial->mY);
  // Set only once the window is complete, because from here CanClickActivity refuses every
  // activity but the tutorial's.
  mTutorial = tutorial;
  TPlatform::GetInstance()->AdoptTask(new RTutorialFade(tutorial, true));
}
