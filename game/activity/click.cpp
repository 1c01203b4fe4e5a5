/*
 * Counts presses until the needed number is reached and scores the share made; later presses
 * change nothing.
 */
#include "game/activity/click.h"

bool RClick::OnMouseDown(const TPoint& point) {
  if (PressTakenByPowerup(point)) return true;
  if (!IsClickable() || mProgress >= mNeeded) return true;
  mProgress += 1;
  FinishWhenDone();
  ShowProgress();
  return true;
}

void RClick::CalculateScore() {
  mScore->mBase = GetPercentProgress() * 100;
}
