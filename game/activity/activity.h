#pragma once

#include <list>
#include <memory>

#include "core/color.h"
#include "core/str.h"
#include "game/activity/activityscore.h"
#include "game/activity/activitytype.h"
#include "game/activity/animrulehost.h"
#include "toolkit/window/bouncewindow.h"

class RActivityBar;
class RAnimRule;
class RCursor;
class RFadeActivity;
class RRecipe;
class TSprite;
class TText;

// One cooking step of a recipe, shown in a slot of an activity bar: a 182 x 156 window with an icon, an
// action label, a progress gauge and the sprites of its animation rules. The player works it with the
// mouse; the kinds (click, timed, gesture, complex, final dish) count progress toward "needed", score the
// work from 0 to 100 and finish; the bar then fades the activity out, scores it into the recipe and
// places the next one. Activities run on the clock of the level's screen.
class RActivity : public RBounceWindow, public RActivityType, public RAnimRuleHost {
  HM_CLASS_WITH_ID(RActivity, RBounceWindow, hm::NewClassId())

 public:
  static const str ACTIVITY_ACTIONTEXT_FONT;
  static const TColor ACTIVITY_ACTIONTEXT_FONTCOLOR;
  // The dark band at the card's foot holds the action's name at its top and the progress gauge at its
  // bottom, with room between them for the marks' icons of a complex activity.
  static constexpr int kLabelX = 52, kLabelY = 87, kLabelWidth = 104;
  static constexpr int kGaugeX = 21, kGaugeY = 125;

  RActivity();
  ~RActivity() override;

  // The bar adopted it: the label and the window animation.
  bool OnNewParent() override;
  // The window's image, then the rules' sprites and the icon.
  void Draw() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;

  virtual void UpdateAnimRules(float progress, float quality);
  // Ids of activities that must be finished first remain.
  virtual bool HasRequirements();
  // Percent of "needed", truncated; 0 while nothing is needed.
  virtual unsigned GetProgress();
  virtual unsigned GetQuality();
  // Writes the kind's score into the score record.
  virtual void CalculateScore() {}
  virtual void ChangeActivityType(EActivity type) { mType = type; }

  // MouseUp (up) or MouseDown on every rule.
  void UpdateAnimRules(bool up);
  void AddRequirement(unsigned id) { mRequirements.push_back(id); }
  // What the animation rules read of the activity: its kind, its drag, whether its work is done, the
  // open step of a complex activity, and its rules by name (the id, else the file).
  EActivity GetActivityKind() const override { return mType; }
  bool GetDragPosition(int& position) const override { return false; }
  bool IsWorkDone() const override { return mProgress >= mNeeded; }
  bool GetOpenStepFraction(float& fraction) const override { return false; }
  RAnimRule* GetAnimRule(const str& name) const override;
  // mProgress / mNeeded; 0 while nothing is needed.
  float GetPercentProgress() const;
  float GetThermoBoost() const { return float(mBoost) / 100; }
  void MarkToDelete();
  // Starts a fade in or out unless one is running.
  void StartFade(bool fadeIn);
  // Spend an armed power-up on this activity; true when one was spent.
  bool UseSpices();
  bool UseCookmaster();
  // Sets up the progress gauge as the bar places the activity.
  void InitCursor();

  // A press the kinds start with: the base handling, then an armed power-up; true when a power-up took
  // the press.
  bool PressTakenByPowerup(const TPoint& point);
  // The bar lets the player work this activity now.
  bool IsClickable();
  // Sets the gauge to the progress made.
  void ShowProgress();
  // Progress reached "needed": the score is written and the activity finished.
  void FinishWhenDone();

  unsigned mId = 0;
  TText* mActionText = nullptr;
  EActivity mType = eClick;
  std::unique_ptr<RActivityScore> mScore;
  bool mPlaced = false;
  std::list<unsigned> mRequirements;
  RActivityBar* mBar = nullptr;
  RRecipe* mRecipe = nullptr;
  std::shared_ptr<TSprite> mRootSprite;
  std::list<RAnimRule*> mAnimRules;  // owned
  str mNameLabel;
  RCursor* mCursor;  // owned; a child once placed
  bool mFinished = false;
  uint32_t mFinishTime = 0;
  bool mMouseHeld = false;
  unsigned mNeeded = 0;
  unsigned mProgress = 0;
  RFadeActivity* mFade = nullptr;  // owned, on the platform's task list
  bool mFadedOut = false;
  std::shared_ptr<TSprite> mIconSprite;
  unsigned mBoost = 50;  // hundredths of the thermometer
};
