/*
 * Counts a shown number toward the total of its entries. AddScore stores an entry and works out
 * the step from the gap between shown and total; each tick applies that step and rewrites the
 * text. The step stays as it is until it is worked out again.
 */
#include "toolkit/widget/scorer.h"

#include <algorithm>
#include <cmath>

#include "toolkit/util/localizer.h"
#include "window/windowstyle.h"

uint32_t RScore::SCORES_START_ID = 0;

TWindow* RScorerDynamicCreate() {
  return new RScorer;
}

void RScorer::Init(TWindowStyle& style) {
  TText::Init(style);
  mIncrementSteps = style.GetInt("incrementsteps", mIncrementSteps);
  mHide = style.GetBool("hide", mHide);
  SetText(RLocalizer::LocalizeNumber(mShownScore));
}

void RScorer::PostChildrenInit(TWindowStyle& style) {
  TText::PostChildrenInit(style);
  if (mHide) SetFlags(0);
  StartWindowAnimation(16, true, true, false);
}

int RScorer::AddScore(int points, float multiplier, int type) {
  const uint32_t id = RScore::SCORES_START_ID++;
  mScores.push_front(RScore{points, multiplier, type, id});
  UpdateScoreIncrement();
  return int(id);
}

int RScorer::GetTotalScore() const {
  int total = 0;
  // Truncated per entry: two entries of 5 times 1.5 add 7 + 7 = 14, not 15.
  for (const RScore& score : mScores) total += int(float(score.mPoints) * score.mMultiplier);
  return total;
}

int RScorer::GetTotalScoreOfType(int type) const {
  int total = 0;
  for (const RScore& score : mScores)
    if (score.mType == type) total += int(float(score.mPoints) * score.mMultiplier);
  return total;
}

void RScorer::UpdateScoreIncrement() {
  const int total = GetTotalScore();
  const int steps = std::max(mIncrementSteps, 1);
  // A gap of 100 over 75 steps rounds up to 2, so the count takes 50 ticks.
  mIncrement = int(std::ceil(float(total - mShownScore) / float(steps)));
  // Rounding up turns -10 / 75 into 0, which would leave the display above the total for good.
  if (total < mShownScore && mIncrement == 0) mIncrement = -1;
}

bool RScorer::OnTaskAnimate() {
  const int total = GetTotalScore();
  if (total == mShownScore) return true;
  mShownScore = total > mShownScore ? std::min(mShownScore + mIncrement, total)
                                    : std::max(mShownScore + mIncrement, total);
  SetText(RLocalizer::LocalizeNumber(mShownScore));
  return true;
}
