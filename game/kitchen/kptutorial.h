#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/str.h"
#include "toolkit/fade/alphatask.h"

class RKitchenPrep;
class TSprite;
class TXmlNode;

// A button the player must press in a step of the kitchen-preparation tutorial.
class RKPButton {
 public:
  str mName;
  bool mClicked = false;
};

// An arrow of a step, pointing at what to press; it fades with its step.
class RKPArrow {
 public:
  RKPArrow();
  // Places the sprite at (mX, mY), turned by mRotation, invisible until its step fades in.
  void Initialize();

  std::shared_ptr<TSprite> mSprite;
  int mX = 0, mY = 0;
  float mRotation = 0;  // radians
};

// One step of the tutorial: a tip and arrows, waiting until each of its buttons has been pressed.
class RKPStep : public std::enable_shared_from_this<RKPStep> {
 public:
  std::shared_ptr<RKPStep> GetRef() { return shared_from_this(); }
  // Every button is pressed; a step without buttons is complete.
  bool IsStepComplete() const;
  // Marks every button of that name pressed; whether the step is now complete.
  bool ButtonClicked(const str& name);
  bool HasButton(const str& name) const;

  str mLabel;  // string-table label of the tip
  std::vector<RKPButton> mButtons;
  std::vector<RKPArrow> mArrows;
};

// The step tutorial of the kitchen preparation, read from "xml/kitchenprep_tutorial.xml" (the second
// time, before the eighth level, from "xml/kitchenprep_tutorial2.xml"). While a step waits, the screen
// refuses every button but the step's own; steps fade in and out over 500 ms.
class RKPTutorial : public std::enable_shared_from_this<RKPTutorial> {
 public:
  static constexpr uint32_t kFadeTime = 500;

  // The screen may be null (no tip text to drive).
  explicit RKPTutorial(RKitchenPrep* kitchenPrep) : mKitchenPrep(kitchenPrep) {}
  std::shared_ptr<RKPTutorial> GetRef() { return shared_from_this(); }

  static str GetCurrentTutorialXml();
  // Records the current tutorial file as seen by the player.
  static void SaveCurrentAsSeen();
  // Reads the steps from the file (any steps read before are kept).
  void Parse(const str& file);
  // Hides the tip, reads the current tutorial file and fades its first step in; call once the tutorial
  // is owned by a shared pointer.
  void Initialize();
  // Counts the buy buttons of dishes the player has already as pressed: a game that ended after the
  // tutorial's purchase, before the tutorial was seen, hides that button, which would hold the step, and
  // so every button of the screen, for good.
  void MarkBoughtDishesPressed();

  // The first step not yet complete; empty when all are.
  std::shared_ptr<RKPStep> GetCurrentStep() const;
  bool AllStepsComplete() const { return !GetCurrentStep(); }
  // Whether a press of the button may go on: every button once the tutorial is done, else only the
  // current step's buttons not yet pressed.
  bool IsValidButton(const str& name) const;
  // The arrows of every step (each at its own alpha), in screen coordinates.
  void Draw();
  // The screen is going: the fades stop (they run on its clock) and the tutorial forgets it.
  void Detach();

  std::vector<std::shared_ptr<RKPStep>> mSteps;
  // The screen whose tip text the tutorial drives; cleared when the screen goes.
  RKitchenPrep* mKitchenPrep;
  std::list<TTask*> mFades;  // the fades running on the platform's task list
};

// The fade of a step in or out. Fading in shows the step's tip; a finished fade out fades the
// tutorial's next step in.
class RFadeStep : public RAlphaTask {
 public:
  // Listed in the tutorial's fades while it exists.
  RFadeStep(std::shared_ptr<RKPStep> step, std::shared_ptr<RKPTutorial> tutorial, bool fadeIn);
  ~RFadeStep() override;
  // Hands a new fade to the platform's task list.
  static void Start(std::shared_ptr<RKPStep> step, std::shared_ptr<RKPTutorial> tutorial, bool fadeIn);

  void OnAlphaChange(float alpha) override;
  void OnComplete() override;

 private:
  std::shared_ptr<RKPStep> mStep;
  std::shared_ptr<RKPTutorial> mTutorial;
};
