// Binary ".anm" animations.
#include "animation.h"
#include "sprite/animatedtexturedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TAnimatedTextureData animation;
  // Frames are read only once ParseAnm has accepted the bytes; otherwise the input is done.
  if (animation.ParseAnm(data, size)) ReadAnimation(animation);
  return 0;
}
