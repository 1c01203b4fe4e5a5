/*
 * A verdict of "missed", which a NaN figure also gets, sets a flag that nothing clears.
 */
#include "support/goal.h"

namespace {

bool gMissed = false;

}  // namespace

const char* GoalVerdict(double figure, double goal) {
  if (figure <= goal) return "met";
  gMissed = true;
  return "missed";
}

const char* GoalUnmeasured() {
  gMissed = true;
  return "missed";
}

int GoalsStatus() {
  return gMissed ? 1 : 0;
}
