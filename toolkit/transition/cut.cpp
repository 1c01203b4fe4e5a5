/*
 * Ends at its first Draw, which only advances the overlay's times.
 */
#include "toolkit/transition/cut.h"

RCut::RCut(const str& luaString) : ROverlay(kNoMessage, luaString) {
  mDuration = 0;
}

void RCut::Draw() {
  ROverlay::Draw();
  mDone = true;
}
