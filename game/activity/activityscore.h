#pragma once

#include <list>

// The score record of one activity: the single score of the simple kinds, or the scores of a complex
// activity's simple actions.
class RActivityScore {
 public:
  // The mean of the base (when included) and the list; 0 when nothing was scored.
  float GetScore() const;

  bool mCounts = true;  // the bar adds the score to the recipe
  float mBase = 100;
  std::list<float> mScores;
  bool mIncludeBase = true;
};
