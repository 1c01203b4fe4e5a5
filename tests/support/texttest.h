#pragma once

#include <string>

#include "platform/platform.h"
#include "support/gltest.h"

class THmMiniVecDraw;

// Drawing tests of text: the GL test set-up with a platform whose rasteriser is made and calibrated,
// and the build's fonts registered as memory files under their resource names.
class TextGLTest : public GLTest {
 protected:
  void SetUp() override;
  THmMiniVecDraw* Rasteriser() { return mPlatform.GetMiniVecDraw(); }

  TPlatform mPlatform;
  MemoryFiles mFonts;
};
