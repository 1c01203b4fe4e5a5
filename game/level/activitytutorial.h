#pragma once

#include <list>
#include <memory>

#include "core/str.h"
#include "toolkit/fade/alphatask.h"

class RActivity;
class RActivityBar;
class RTutorialArrow;
class RWindow;
class TTask;
class TXmlNode;

// An instruction window of a level, shown on a bar when its activity is placed, that walks the player
// through three steps: read the first text, click the activity (the second text shows), finish it (the
// third text and OK show), then press OK to close it; closing may open the tutorial it activates. A
// comment shows one text and its OK at once, and clicks and finishing do not move it. The level shares
// it; its window stays in the level window, hidden once closed.
class RActivityTutorial : public std::enable_shared_from_this<RActivityTutorial> {
 public:
  static constexpr unsigned kSteps = 3;
  static constexpr const char* kScript = "scripts/tutorial.lua";

  // Reads a level file's "tutorial" element; null leaves the defaults.
  explicit RActivityTutorial(TXmlNode* node = nullptr);
  ~RActivityTutorial();
  RActivityTutorial(const RActivityTutorial&) = delete;
  RActivityTutorial& operator=(const RActivityTutorial&) = delete;

  void Initialize(TXmlNode* node);
  // Shared ownership of the tutorial: the first call takes ownership, later ones share it.
  std::shared_ptr<RActivityTutorial> GetRef();

  // The first step not shown yet (0 to 2), or 3 when all are.
  int GetCurrentStep() const;
  void RemoveStep(unsigned step);
  // The player pressed the activity: the arrow goes and the second text fades in.
  void RegisterClick();
  // The activity is finished: the third text and the OK button fade in.
  void EndTutorial();
  // OK: once every step shows, the window fades out (only once).
  void FadeMeOut();
  // The bar shows the tutorial in the window: the window's OK button closes this tutorial and no other.
  // False (nothing recorded) when the window has no OK button to close it with.
  bool Attach(RWindow* window, RActivityBar* bar);
  // The bar and its window are going: the fades stop and the tutorial forgets them.
  void Detach();
  // Inside the level window's 2D drawing: the arrow at the step while the player has yet to press it.
  void DrawArrow();

  int mId = -1;
  int mActivated = -1;  // the tutorial whose closing opens this one; -1: opened by its activity
  str mTitle;
  str mOnRecipe;
  int mOnId = -1;
  str mSteps[kSteps];  // labels; emptied as they are shown
  int mX = 0, mY = 0;
  RWindow* mWindow = nullptr;  // owned by the level window
  bool mFadingOut = false;
  RActivityBar* mBar = nullptr;
  std::list<TTask*> mTasks;  // the fades running on the platform's task list
  bool mIsComment = false;
  bool mOkShown = false;  // the third step's fade (with OK) has started
  bool mPressed = false;  // the player has pressed the activity
  // Points at the step while the first text asks for the press; a comment has none, nor a gesture, which
  // shows its own arrow.
  std::unique_ptr<RTutorialArrow> mArrow;

 private:
  friend class RTutorialFade;
  friend class RTutorialTask;
  // Gives the window its texts, all hidden, with the first step shown at once, so a click that comes
  // before the opening fade's first tick already counts; a comment starts its OK with its text. The
  // second text, which tells what to do once the activity runs, comes with the first when the activity
  // runs by itself once started: its needle would not wait while the player reads.
  void ShowFirstStep();
  // The bar's activity the tutorial is anchored on; null when it is not placed there.
  RActivity* Activity() const;
  // The activity runs by itself once started (a timer).
  bool ActivityRunsByItself() const;
  // Empties the step and fades its texts in.
  void ShowStep(unsigned step);
};

// A fade of a tutorial's window, on the platform's task list: it shares the tutorial and is listed in
// the tutorial's tasks while it exists, so the tutorial can stop it when its window goes.
class RTutorialTask : public RAlphaTask {
 public:
  static constexpr uint32_t kDuration = 500;

  ~RTutorialTask() override;

 protected:
  RTutorialTask(std::shared_ptr<RActivityTutorial> tutorial, bool fadeIn);
  // The tutorial's window, or null once it has gone.
  RWindow* Window() const { return mTutorial->mWindow; }

  std::shared_ptr<RActivityTutorial> mTutorial;
};

// Opens (fades in) or closes (fades out) a tutorial's window over 500 ms of the level's clock. The
// opening shows the title and the first text and lets OK be pressed at its end; once closed, the bar
// shows the tutorial this one activates, if any, and lets its finished activity go.
class RTutorialFade : public RTutorialTask {
 public:
  RTutorialFade(std::shared_ptr<RActivityTutorial> tutorial, bool fadeIn)
      : RTutorialTask(std::move(tutorial), fadeIn) {}

  void OnAlphaChange(float alpha) override;
  void OnComplete() override;

 private:
  void Open(RWindow* window, float alpha);
  void Close(RWindow* window, float alpha);
};
