#pragma once

#include <list>
#include <memory>

#include "core/str.h"
#include "game/activity/activitytype.h"

class RActivity;
class RAnimRule;
class RSimpleActionSpriteFade;
class TAnimatedSprite;
class TSprite;
class TTexture;

// One timed step of a complex activity: a click, drag or circle to do within a window of the activity's
// duration, with its icon above the gauge, a mark on the gauge and an arrow over the activity.
class RSimpleAction {
 public:
  RSimpleAction();
  ~RSimpleAction();
  RSimpleAction(const RSimpleAction&) = delete;
  RSimpleAction& operator=(const RSimpleAction&) = delete;

  // The pictures of the kind, and the icon placed over the gauge at the middle of the window.
  void InitializeTexture();
  // Rules of a click step follow the activity's progress across the step's window; every rule gets the
  // step's kind.
  void InitAnimationRules();
  // Once per step: the rules named by "autoenable" start.
  void DoAutoEnables();
  // Once per step: the rules named by "autofinish" stop.
  void DoAutoFinish();

  // Gesture progress in percent of "needed"; 0 while nothing is needed.
  float GetGesturePercent() const;
  // What a press of a gesture step counts at most. As the recipe files have it: the drags up, down and
  // right are limited by "maxgesture", the drag to the left and the circles by "needed".
  int GestureLimit() const { return mType <= RActivityType::eEastWest ? mMaxGesture : int(mNeeded); }
  // Starts the overlay's fade-in on the screen on top; the overlay is then transparent.
  void FadeOverlayIn();
  // Stops a fade-in that may still run and fades the overlay out, once the fade-in was started.
  void FadeOverlayOut();

  RActivity* mActivity = nullptr;
  std::list<RAnimRule*> mAnimRules;  // the activity owns them
  RActivityType::EActivity mType = RActivityType::eClick;
  float mProgressA = 0, mProgressB = 0;
  unsigned mNeeded = 0;
  unsigned mProgress = 0;
  int mMaxGesture = 0;
  std::shared_ptr<TAnimatedSprite> mIcon;
  std::shared_ptr<TTexture> mHotspotTexture;
  std::shared_ptr<TSprite> mOverlay;
  std::list<str> mAutoEnable;
  bool mAutoEnablesDone = false;
  bool mPressed = false;
  std::list<str> mAutoFinish;
  bool mAutoFinishDone = false;
  // The overlay's fade-in while it may run; the screen's task list owns it and deletes it at its end,
  // which the weak reference tells.
  RSimpleActionSpriteFade* mOverlayFade = nullptr;

 private:
  std::weak_ptr<void> mOverlayFadeAlive;
};
