/*
 * Forwards Animate to the linked window, and unlinks itself when destroyed.
 */
#include "core/windowanim.h"

#include "core/window.h"

TWindowAnim::~TWindowAnim() {
  if (mWindow) mWindow->mAnim = nullptr;
}

bool TWindowAnim::Animate() {
  return mWindow && mWindow->OnTaskAnimate();
}
