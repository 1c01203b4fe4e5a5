#include "sprite/animatedtexturedata.h"

str TAnimatedTextureData::MakeDefaultScript() const {
  str script = "function DoAnim()\n    delay(60);\n";
  if (mNumFrames > 0) {
    script += "    frames{";
    for (int32_t frame = 1; frame <= mNumFrames; ++frame)
      script += str::getFormatted(frame == 1 ? "%d" : ",%d", int(frame));
    script += "};\n";
  }
  return script + "end\n";
}

const TAnimationFrame* TAnimatedTextureData::GetFrame(int index) const {
  return index >= 0 && size_t(index) < mFrames.size() ? &mFrames[size_t(index)] : nullptr;
}

void TAnimatedTextureData::ClearFileFields() {
  mSequenceName = mSource = mImageName = mMaskName = mScriptText = str();
  mImageRegX = mImageRegY = mImageWidth = mImageHeight = 0;
  mNumFrames = 0;
  mFrames.clear();
}
