#pragma once

#include <cstdint>
#include <list>

#include "widget/text.h"

// One entry of a score counter: its points count multiplied, under a type the caller chooses.
struct RScore {
  // The id of the next entry, shared by every score counter.
  static uint32_t SCORES_START_ID;

  int32_t mPoints;
  float mMultiplier;
  int32_t mType;
  uint32_t mId;
};

class RScorer;
TWindow* RScorerDynamicCreate();

// A text window showing the total of its score entries with the language's digit grouping; a new total
// is counted toward over about "incrementsteps" ticks of 16 ms rather than shown at once.
class RScorer : public TText {
  HM_CREATABLE_WINDOW(RScorer, TText)

 public:
  RScorer() : TText(false) {}

  // Reads "incrementsteps" and "hide" and shows 0.
  void Init(TWindowStyle& style) override;
  // Hides the window when asked to, then counts every 16 ms of its screen's clock.
  void PostChildrenInit(TWindowStyle& style) override;
  // One counting step.
  bool OnTaskAnimate() override;

  // Adds an entry and returns its id.
  int AddScore(int points, float multiplier, int type);
  // Each entry's points times its multiplier, truncated toward zero, summed.
  int GetTotalScore() const;
  int GetTotalScoreOfType(int type) const;
  // The step per tick that brings the display to the total, at least 1 in the right direction.
  void UpdateScoreIncrement();

  // The newest first.
  const std::list<RScore>& GetScores() const { return mScores; }
  int GetShownScore() const { return mShownScore; }
  int GetIncrement() const { return mIncrement; }
  // Fewer than one step counts as one: the display jumps to the total.
  void SetIncrementSteps(int steps) { mIncrementSteps = steps; }

 private:
  std::list<RScore> mScores;  // the newest first
  int32_t mShownScore = 0;
  int32_t mIncrementSteps = 75;
  int32_t mIncrement = 0;
  bool mHide = false;
};
