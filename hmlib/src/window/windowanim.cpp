/*
 * Forwards animation ticks to the window.
 */
#include "window/windowanim.h"

#include "window/window.h"

TWindowAnim::~TWindowAnim() {
  // Otherwise the window keeps a dangling pointer.
  if (mWindow) mWindow->mAnim = nullptr;
}

bool TWindowAnim::Animate() {
  return mWindow && mWindow->OnTaskAnimate();
}
