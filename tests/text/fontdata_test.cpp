/*
 * Checks how fonts are loaded by name, kept, and replaced when their file is missing or damaged.
 * Each test puts font images into in-memory files and asks a TFontData for them, telling by a
 * glyph's code point which font came back. A missing or damaged file gives way to the default
 * file, and without that to the built-in font. Whatever a name first gave is kept, so a file added
 * later under that name changes nothing.
 */
#include "text/fontdata.h"

#include <gtest/gtest.h>

#include "core/runcharge.h"
#include "support/filesandbox.h"
#include "support/glyphcode.h"
#include "support/imagefiles.h"
#include "text/defaultfont.h"
#include "text/mvecfont.h"

namespace {

// A font of one glyph, told apart by its code point.
std::string OneGlyphFont(uint32_t code) {
  return mvec::BuildImage(
      {Glyph(code, 0, 10, -10, 0, 12, GlyphCode().Move(0, 0).Fill(1).Line(10, -10).Line(0, 0).End())});
}

class FontDataTest : public ::testing::Test {
 protected:
  FileSandbox mSandbox;
  MemoryFiles mFiles;
  // Made anew for each test, so no font kept by one test is seen by the next.
  TFontData mFonts;
};

TEST_F(FontDataTest, LoadsAFontOnceByName) {
  mFiles.Add("fonts/a.mvec", OneGlyphFont('a'));
  TMvecFont* font = mFonts.GetMvec("fonts/a.mvec");
  EXPECT_GE(font->GetGlyphIndex('a'), 0);
  EXPECT_EQ(mFonts.GetMvec("fonts/a.mvec"), font);
}

// Loading a font is charged to the run under way by the bytes read, once.
TEST_F(FontDataTest, AFontLoadedIsChargedByItsBytesOnce) {
  const std::string font = OneGlyphFont('a');
  mFiles.Add("fonts/a.mvec", font);
  // The charge is a running total, so the test compares differences. The second request finds the
  // kept font, reads no file and adds nothing.
  int64_t before = TRunCharge::Charged();
  mFonts.GetMvec("fonts/a.mvec");
  EXPECT_EQ(TRunCharge::Charged() - before, int64_t(font.size()) * TRunCharge::kFileByte);
  before = TRunCharge::Charged();
  mFonts.GetMvec("fonts/a.mvec");
  EXPECT_EQ(TRunCharge::Charged(), before);
}

TEST_F(FontDataTest, TheDefaultNameIsTheBuiltInFontEvenWithADefaultFile) {
  // This file is there to be passed over: it has no 'W', so finding that glyph shows that the
  // built-in font was used.
  mFiles.Add("fonts/default.mvec", OneGlyphFont('d'));
  TMvecFont* font = mFonts.GetMvec(TFontData::kDefaultName);
  EXPECT_GE(font->GetGlyphIndex('W'), 0);
  EXPECT_EQ(font->GetGlyphCount(), TMvecFont::FromMemory(kDefaultFont, kDefaultFontSize)->GetGlyphCount());
}

TEST_F(FontDataTest, AMissingFileBecomesACopyOfTheDefaultFileAndIsNotLookedForAgain) {
  mFiles.Add("fonts/default.mvec", OneGlyphFont('d'));
  std::string logged;
  // The log goes to stderr, so it is captured around the call to show that nothing was written.
  testing::internal::CaptureStderr();
  TMvecFont* missing = mFonts.GetMvec("fonts/missing.mvec");
  logged = testing::internal::GetCapturedStderr();
  EXPECT_EQ(logged, "");  // a missing font falls back silently
  EXPECT_EQ(missing->GetGlyphIndex('d'), 0);
  mFiles.Add("fonts/missing.mvec", OneGlyphFont('m'));
  EXPECT_EQ(mFonts.GetMvec("fonts/missing.mvec"), missing);
  // Every missing name gets its own copy.
  TMvecFont* other = mFonts.GetMvec("fonts/other.mvec");
  EXPECT_NE(other, missing);
  EXPECT_EQ(other->GetGlyphIndex('d'), 0);
}

TEST_F(FontDataTest, WithoutADefaultFileTheBuiltInFontStandsIn) {
  TMvecFont* font = mFonts.GetMvec("fonts/missing.mvec");
  EXPECT_GE(font->GetGlyphIndex('W'), 0);
  // Without a default file, too, each missing name gets a font object of its own.
  EXPECT_NE(mFonts.GetMvec("fonts/missing2.mvec"), font);
}

TEST_F(FontDataTest, ADamagedFileFallsBackWithAMessageAndIsNotRetried) {
  std::string damaged = OneGlyphFont('x');
  damaged.back() = 0;  // the glyph's byte-code loses its end
  std::string badMagic = OneGlyphFont('y');
  // Here the first byte is wrong, so the two files are damaged at opposite ends, and both must be
  // reported and replaced.
  badMagic[0] = 'm';
  mFiles.Add("fonts/damaged.mvec", damaged);
  mFiles.Add("fonts/magic.mvec", badMagic);
  mFiles.Add("fonts/default.mvec", OneGlyphFont('d'));
  testing::internal::CaptureStderr();
  TMvecFont* font = mFonts.GetMvec("fonts/damaged.mvec");
  TMvecFont* magic = mFonts.GetMvec("fonts/magic.mvec");
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("fonts/damaged.mvec is damaged"), std::string::npos) << logged;
  EXPECT_NE(logged.find("fonts/magic.mvec is damaged"), std::string::npos) << logged;
  EXPECT_EQ(font->GetGlyphIndex('d'), 0);
  EXPECT_EQ(magic->GetGlyphIndex('d'), 0);
  mFiles.Add("fonts/magic.mvec", OneGlyphFont('y'));
  EXPECT_EQ(mFonts.GetMvec("fonts/magic.mvec"), magic);
}

TEST_F(FontDataTest, AFontWithoutLineHeightLoadsWithAMessage) {
  mFiles.Add("fonts/symbols.mvec", OneGlyphFont(0x20AC));  // no ASCII glyph gives the line its height
  testing::internal::CaptureStderr();
  TMvecFont* font = mFonts.GetMvec("fonts/symbols.mvec");
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("fonts/symbols.mvec has no line height"), std::string::npos) << logged;
  // The file's own glyph is found, so the message is only a warning and no other font took its
  // place.
  EXPECT_EQ(font->GetGlyphIndex(0x20AC), 0);
}

}  // namespace
