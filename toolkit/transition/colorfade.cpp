/*
 * Draws one quad of the window's size whose alpha follows the progress.
 */
#include "toolkit/transition/colorfade.h"

RColorFade::RColorFade(int type, const str& luaString, bool fadeIn, const TColor& color)
    : ROverlay(type, luaString), mFadeIn(fadeIn), mColor(color) {
  mDuration = 500;
  mQuad.SetSize(float(GetWindowWidth()), float(GetWindowHeight()));
}

void RColorFade::Draw() {
  ROverlay::Draw();
  const float covered = GetProgress() * mColor.alpha;
  // With a colour alpha of 1, 125 of 500 ms gives 0.25 fading in and 0.75 fading out.
  mQuad.SetColor(
      TColor32(TColor(mColor.red, mColor.green, mColor.blue, mFadeIn ? covered : mColor.alpha - covered)));
  mQuad.Draw();
  if (int32_t(mRunningTime) >= mDuration) mDone = true;
}
