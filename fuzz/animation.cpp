/*
 * Calls the accessors of a parsed animation and discards the results.
 */
#include "animation.h"

#include "sprite/animatedtexturedata.h"

void ReadAnimation(const TAnimatedTextureData& animation) {
  animation.MakeDefaultScript();
  // Runs one index past each end: with 3 frames it asks for -1 to 3.
  for (int index = -1; index <= animation.mNumFrames; ++index) {
    if (const TAnimationFrame* frame = animation.GetFrame(index)) {
      frame->GetRect();
      for (const TAnimationAnchor& anchor : frame->mAnchors) anchor.mName.length();
    }
  }
}
