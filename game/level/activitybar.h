#pragma once

#include <memory>
#include <vector>

#include "core/rect.h"
#include "toolkit/window/bouncewindow.h"

class RActivity;
class RActivityTutorial;
class RRecipe;
class RThermometer;
class TText;

class RActivityBar;
TWindow* RActivityBarDynamicCreate();

// One of the level's three bars: it cooks one recipe at a time, showing up to four of its activities
// side by side with a selector frame over one of them. It places the activities that are ready, and
// once one is finished and faded out it removes it, scores it into the recipe, raises the thermometer,
// places the next and packs the rest toward the screen edge, sliding itself along.
class RActivityBar : public RBounceWindow {
  HM_CREATABLE_WINDOW(RActivityBar, TImage)

 public:
  static constexpr unsigned kSlots = 4;
  static constexpr int kActivityWidth = 182, kActivityHeight = 156;
  // The smallest size a long dish name takes to stand on one line of the bar's title tab.
  static constexpr unsigned kSmallestTitleSize = 12;

  // The dish's name on one line of the title: a name too long for it in the title's size is written
  // smaller, a size at a time.
  static void SetOneLineTitle(TText* title, const str& name);

  RActivityBar();
  ~RActivityBar() override;

  bool OnTaskAnimate() override;

  void Initialize(RRecipe* recipe);
  // False when the activity is null, the slot taken or the activity still waits for others.
  bool AddActivity(RActivity* activity, unsigned slot);
  // Ready to be placed: no requirements left and, when a tutorial not shown yet is anchored on it, none
  // of the recipe's activities before it on the bar, so that the tutorial shows when its step is the one
  // to do.
  bool IsReady(RActivity* activity) const;
  // Scores a faded-out activity into the recipe and deletes it; false when it is in no slot.
  bool RemoveActivity(RActivity* activity);
  void RemoveRequirements(unsigned id);
  RActivity* FindReadyActivity() const;
  bool SlotsClear() const;
  void CheckActivities();
  void ChangeOccupied(unsigned occupied);
  TPoint GetSlotPos(unsigned slot) const;
  TPoint GetOccupiedPos(unsigned occupied) const;
  TPoint GetInitFramePos();
  void SetFramePos(unsigned slot);
  void SetFramePos(RActivity* activity);
  // The bar's tutorial is anchored on this activity of its recipe.
  bool IsTutorialActivity(const RActivity* activity) const;
  // Not while the activity fades, and only the tutorial's activity while a tutorial shows.
  bool CanClickActivity(const RActivity* activity) const;
  // With no tutorial showing, shows the level's tutorial anchored on this activity of the bar's recipe.
  void AttemptTutorial(const RActivity* activity);
  // Opens the tutorial's window in the live level window; nothing for an empty pointer, without a level
  // window, or for a tutorial shown before.
  void ShowTutorial(const std::shared_ptr<RActivityTutorial>& tutorial);

  bool mMirrored = false;
  RBounceWindow* mFrame = nullptr;  // owned child
  RRecipe* mRecipe = nullptr;
  RActivity* mSlots[kSlots] = {};
  unsigned mOccupied = kSlots;
  unsigned mFramePos = 0;
  bool mNeedsCheck = true;
  std::shared_ptr<RActivityTutorial> mTutorial;
  RThermometer* mThermometer = nullptr;
  bool mFinalPlaced = false;

 private:
  // Placed since the last check: they appear where the packing puts them, rather than slide there
  // from a slot that may lie off the screen.
  std::vector<RActivity*> mJustPlaced;

  int SlotOf(const RActivity* activity) const;
  unsigned FirstEmptySlot() const;
};
