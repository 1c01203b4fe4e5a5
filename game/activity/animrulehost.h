#pragma once

#include "core/str.h"
#include "game/activity/activitytype.h"

class RAnimRule;

// What an animation rule reads of the activity that owns it. The activity implements it; the rules
// need nothing else of the activity.
class RAnimRuleHost {
 public:
  virtual ~RAnimRuleHost() = default;

  // The activity's kind; a complex activity's is the kind of its open step.
  virtual RActivityType::EActivity GetActivityKind() const = 0;
  // The current limited drag length of the activity's gesture engine; false without an engine.
  virtual bool GetDragPosition(int& position) const = 0;
  // Progress reached "needed".
  virtual bool IsWorkDone() const = 0;
  // Progress over "needed" of a complex activity's open step; false without an open step.
  virtual bool GetOpenStepFraction(float& fraction) const = 0;
  // The rule whose id, else whose file, is the name; null when none is.
  virtual RAnimRule* GetAnimRule(const str& name) const = 0;
};
