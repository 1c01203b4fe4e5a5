/*
 * Helpers for parsed animation data: they write a fallback frame script, look up frames, reset the
 * fields read from a file and check frame bounds.
 */
#include "sprite/animatedtexturedata.h"

#include <cstdint>
#include <limits>

#include "core/debug.h"

str TAnimatedTextureData::MakeDefaultScript() const {
  str script = "function DoAnim()\n    delay(60);\n";
  if (mNumFrames > 0) {
    script += "    frames{";
    // Three frames give "frames{1,2,3};": only the first number goes without a comma.
    for (int32_t frame = 1; frame <= mNumFrames; ++frame)
      script += str::getFormatted(frame == 1 ? "%d" : ",%d", int(frame));
    script += "};\n";
  }
  return script + "end\n";
}

const TAnimationFrame* TAnimatedTextureData::GetFrame(int index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return index >= 0 && size_t(index) < mFrames.size() ? &mFrames[size_t(index)] : nullptr;
}

void TAnimatedTextureData::ClearFileFields() {
  // The animation name, directory and current frame are left as they are.
  mSequenceName = mSource = mImageName = mMaskName = mScriptText = str();
  mImageRegX = mImageRegY = mImageWidth = mImageHeight = 0;
  mNumFrames = 0;
  mFrames.clear();
}

bool TAnimatedTextureData::FramesInRange() const {
  const auto inRange = [](int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
  };
  for (const TAnimationFrame& frame : mFrames) {
    // Added in 64 bits, since the sum itself may not fit: 2147483647 + 1 is caught here instead of
    // overflowing.
    if (!inRange(int64_t{frame.mX} + frame.mW) || !inRange(int64_t{frame.mY} + frame.mH)) {
      WriteDbg("Animation data damaged: frame \"%s\" ends beyond the range of its numbers",
               frame.mName.c_str());
      return false;
    }
  }
  return true;
}
