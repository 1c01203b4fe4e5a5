#pragma once

#include <string>

#include "platform/platform.h"
#include "support/gltest.h"

class THmMiniVecDraw;

// The game's font as the build staged it, read whole; empty when it is not there.
std::string BuiltFont(const std::string& name);

// Drawing tests of text: the GL test set-up with a platform whose rasteriser is made and calibrated,
// and the build's fonts registered as memory files under their resource names.
class TextGLTest : public GLTest {
 protected:
  void SetUp() override;
  THmMiniVecDraw* Rasteriser() { return mPlatform.GetMiniVecDraw(); }
  // When HM_SCREENSHOT_DIR is set, writes the back buffer's rectangle there as name.png.
  void Screenshot(const std::string& name, const TRect& rect) const;

  TPlatform mPlatform;
  MemoryFiles mFonts;
};
