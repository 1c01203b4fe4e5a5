#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/tempdir.h"
#include "support/toolrun.h"
#include "text/mvecfont.h"
#include "text/mvecformat.h"

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<TMvecFont> LoadFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  return TMvecFont::FromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The opcodes of a glyph's byte-code.
std::multiset<int> Opcodes(const unsigned char* code) {
  std::multiset<int> ops;
  for (; *code != mvec::kOpEnd; code += 1 + mvec::OperandBytes(*code)) ops.insert(*code);
  return ops;
}

TEST(MkmvecTest, ConvertsTheCodePointsAskedForThatTheFaceHolds) {
  TempDir dir;
  const std::string out = dir.File("face.mvec");
  ASSERT_EQ(RunTool("mkmvec", "--ranges 32-126,199,231,57344 " + kDejaVu + " " + out), 0);
  std::unique_ptr<TMvecFont> font = LoadFile(out);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetGlyphCount(), 95 + 2);  // U+E000 is not in the face
  // The em is 100 font units; y grows downwards and 'W' reaches 73 units above the baseline.
  EXPECT_NEAR(font->GetAscent(), 72.9, 0.5);
  EXPECT_NEAR(font->GetGlyphAdvance(font->GetGlyphIndex(' ')), 31.8, 0.1);
  EXPECT_EQ(font->GetGlyphData(font->GetGlyphIndex(' '))[0], 8);
  // The cedilla overlaps the C in the face (even-odd filling would cut a hole there): the converter
  // merges them into contours of straight edges that do not overlap. Other glyphs keep their curves.
  EXPECT_EQ(Opcodes(font->GetGlyphData(font->GetGlyphIndex(199))).count(mvec::kOpQuad), 0u);
  EXPECT_GT(Opcodes(font->GetGlyphData(font->GetGlyphIndex(199))).count(mvec::kOpLine), 20u);
  EXPECT_GT(Opcodes(font->GetGlyphData(font->GetGlyphIndex('C'))).count(mvec::kOpQuad), 4u);
}

TEST(MkmvecTest, WritesTheFontAsACppArray) {
  TempDir dir;
  const std::string out = dir.File("font.cpp");
  ASSERT_EQ(RunTool("mkmvec", "--ranges 65-66 --array kFont --header text/font.h " + kDejaVu + " " + out), 0);
  const std::string source = ReadWholeFile(out);
  EXPECT_NE(source.find("#include \"text/font.h\""), std::string::npos);
  EXPECT_NE(source.find("const unsigned char kFont[] = {\n77,86,67,52,2,0,"), std::string::npos);
  EXPECT_NE(source.find("const unsigned kFontSize = sizeof(kFont);"), std::string::npos);
}

TEST(MkmvecTest, RefusesWhatItCannotConvert) {
  TempDir dir;
  const std::string out = dir.File("x.mvec");
  std::string said;
  EXPECT_EQ(RunTool("mkmvec", dir.path() + "/missing.ttf " + out + " 2>&1", &said), 1);
  EXPECT_NE(said.find("cannot read the font"), std::string::npos) << said;
  EXPECT_EQ(RunTool("mkmvec", "--ranges 9-3 " + kDejaVu + " " + out), 2);
  EXPECT_EQ(RunTool("mkmvec", "--ranges 57344 " + kDejaVu + " " + out), 1);  // nothing to convert
  EXPECT_EQ(RunTool("mkmvec", kDejaVu), 2);
}

}  // namespace
