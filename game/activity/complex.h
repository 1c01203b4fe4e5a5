#pragma once

#include <list>
#include <memory>

#include "game/activity/gestureengine.h"
#include "game/activity/timed.h"
#include "game/activity/wrongwaysign.h"

class RSimpleAction;
class TSprite;

// A timed activity that runs for "needed" ms from its first press and asks for a sequence of steps
// (clicks, drags, circles), each within its own window of that time. A step scores half for timing (the
// middle of its window is best) and half for how much of its gesture was done; the activity's score is
// the mean of its steps' scores.
class RComplex : public RTimed {
  HM_CLASS(RComplex, RActivity)

 public:
  RComplex();
  ~RComplex() override;

  // The icons of the scheduled steps and the overlays shown so far.
  void PostDraw() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  // Rules of the action and of click steps follow the activity; rules of gesture steps the open step's
  // gesture.
  void UpdateAnimRules(float progress, float quality) override;
  using RActivity::UpdateAnimRules;
  // The share of the time run, which the activity's score leaves out.
  void CalculateScore() override;
  bool GetDragPosition(int& position) const override;
  bool GetOpenStepFraction(float& fraction) const override;

  void ScoreCurrentAction(float gesturePercent);
  void RemoveCurrentAction(float gesturePercent);
  bool InSpriteList(const std::shared_ptr<TSprite>& sprite) const;

  std::list<RSimpleAction*> mSimpleActions;  // owned; a step leaves when it is scored
  RSimpleAction* mCurrent = nullptr;
  std::unique_ptr<RGestureEngine> mEngine;
  std::list<std::shared_ptr<TSprite>> mOverlays;
  // The open circle step's arrow in red while the press goes round the wrong way.
  RWrongWaySign mWrongWaySign;

 private:
  // Opens the step whose window holds the progress; scores and drops the steps whose window has passed.
  void OpenStep(unsigned progress);
  // Disables the step's rules, or enables them.
  static void EnableRules(RSimpleAction* step, bool on);
};
