// XML animations, plain or compressed.
#include "animation.h"
#include "sprite/animatedtexturedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TAnimatedTextureData animation;
  // The result of ParseXml decides: a document it refuses is never walked for frames.
  if (animation.ParseXml(reinterpret_cast<const char*>(data), size)) ReadAnimation(animation);
  return 0;
}
