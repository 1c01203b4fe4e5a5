#pragma once

#include "core/color.h"
#include "toolkit/transition/overlay.h"
#include "toolkit/util/colorquad.h"

// A fade of the whole screen to a colour (fading in: the colour covers the screen) or from it (fading
// out: the screen comes into view), over 500 ms.
class RColorFade : public ROverlay {
 public:
  RColorFade(int type, const str& luaString, bool fadeIn, const TColor& color);

  void Draw() override;

 private:
  bool mFadeIn;
  TColor mColor;
  RColorQuad mQuad;
};
