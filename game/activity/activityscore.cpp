/*
 * Averages an activity's scores, with the base as one more entry when included.
 */
#include "game/activity/activityscore.h"

float RActivityScore::GetScore() const {
  float sum = mIncludeBase ? mBase : 0;
  unsigned count = mIncludeBase ? 1 : 0;
  for (float score : mScores) sum += score;
  count += unsigned(mScores.size());
  return count ? sum / float(count) : 0;
}
