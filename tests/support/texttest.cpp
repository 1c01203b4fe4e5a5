/*
 * Registers two staged fonts after the GL set-up, stopping at a missing one, and then sets up the
 * platform's drawing.
 */
#include "support/texttest.h"

#include "support/stagedasset.h"
#include "support/tempdir.h"

void TextGLTest::SetUp() {
  GLTest::SetUp();
  for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) {
    std::string bytes = StagedAsset("fonts", name);
    ASSERT_FALSE(bytes.empty()) << name << " was not built";
    mFonts.Add(name, std::move(bytes));
  }
  mPlatform.SetUpMiniVecDraw();
}
