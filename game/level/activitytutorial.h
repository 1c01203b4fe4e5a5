#pragma once

#include <list>
#include <memory>

#include "core/str.h"

class RActivityBar;
class RWindow;
class TTask;
class TXmlNode;

// An instruction window of a level, shown on a bar when its activity is placed, that walks the player
// through three steps: read, click the activity, finish it and press OK. The level shares it.
class RActivityTutorial : public std::enable_shared_from_this<RActivityTutorial> {
 public:
  RActivityTutorial() = default;
  // From a level file's "tutorial" element.
  explicit RActivityTutorial(TXmlNode* element);
  ~RActivityTutorial();
  RActivityTutorial(const RActivityTutorial&) = delete;
  RActivityTutorial& operator=(const RActivityTutorial&) = delete;

  // The first step not shown yet (0 to 2), or 3 when all are.
  int GetCurrentStep() const;
  void RemoveStep(unsigned step);
  // The player pressed the activity: the second text fades in.
  void RegisterClick();
  // The activity is finished: the third text and the OK button fade in.
  void EndTutorial();

  int mId = -1;
  int mActivated = -1;
  str mTitle;
  str mOnRecipe;
  int mOnId = -1;
  str mSteps[3];
  int mX = 0, mY = 0;
  RWindow* mWindow = nullptr;
  bool mFadingOut = false;
  RActivityBar* mBar = nullptr;
  std::list<TTask*> mTasks;  // on the platform's task list
  bool mIsComment = false;

 private:
  void Initialize(TXmlNode* element);
  // Empties the step and fades its texts in.
  void ShowStep(unsigned step);
};
