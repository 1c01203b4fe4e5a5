/*
 * Builds small font images in memory, loads them and checks the metrics, lookups and refusals that
 * result, then tries the built-in font. An image is a header, a table of fixed-size records and
 * the glyphs' outline code, and the damage tests write at offsets into these parts. Loading goes
 * through FromMemory, which checks the image and returns null for a damaged one; one test hands
 * its bytes straight to the constructor instead. A glyph's index is its place in the table, so the
 * order in SampleGlyphs fixes the indices expected.
 */
#include "text/mvecfont.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/littleendian.h"
#include "support/glyphcode.h"
#include "text/defaultfont.h"

namespace {

// The outline returns to its starting point, so the square is closed by its own last line.
// Negative y is above the baseline.
const GlyphCode kSquareGlyph =
    GlyphCode().Move(0, -50).Fill(1).Line(50, -50).Line(50, 0).Line(0, 0).Line(0, -50).End();

// The arguments after the code are the left, right, top and bottom edges, the advance and the
// outline. Codes must rise strictly, or CheckImage refuses the image.
std::vector<mvec::TGlyph> SampleGlyphs() {
  return {
      Glyph(' ', 0, 0, 0, 0, 30, GlyphCode().End()),
      Glyph('W', 0, 90, -70, 0, 95, kSquareGlyph),
      Glyph('_', 0, 50, 10, 30, 50, kSquareGlyph),  // the deepest ASCII glyph does not count
      Glyph('g', 0, 50, -50, 20, 55, kSquareGlyph),
      Glyph(0x100, -5, 40, -120, 45, 45, kSquareGlyph),  // beyond ASCII: squeezed, not counted
  };
}

std::unique_ptr<TMvecFont> Load(const std::string& image) {
  return TMvecFont::FromMemory(reinterpret_cast<const unsigned char*>(image.data()), image.size());
}

TEST(MvecFontTest, MetricsComeFromWAndTheAsciiGlyphs) {
  std::unique_ptr<TMvecFont> font = Load(mvec::BuildImage(SampleGlyphs()));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetGlyphCount(), 5);
  // The ascent is the top of 'W', at -70, and the descent the bottom of 'g', at 20, although '_'
  // reaches down to 30.
  EXPECT_FLOAT_EQ(font->GetAscent(), 70);
  EXPECT_FLOAT_EQ(font->GetDescent(), 20);
  // 0.2 of the line's height is room: 0.15 above the ascent, 0.05 below the descent.
  EXPECT_FLOAT_EQ(font->GetLeading(true), 90 * 0.15f / 0.8f);
  EXPECT_FLOAT_EQ(font->GetLeading(false), 90 * 0.05f / 0.8f);
  EXPECT_FLOAT_EQ(TMvecFont::GetLinePercent(), 0.8f);

  const int big = font->GetGlyphIndex(0x100);
  // The space a glyph may fill is the ascent or descent plus its leading: 70 + 16.875 = 86.875
  // above the baseline and 20 + 5.625 = 25.625 below it. Glyph 0x100 needs 120 and 45, which is
  // 1.38 and 1.76 times as much, so the worse side decides and the scale is about 0.57.
  const float upper = 70 + 90 * 0.15f / 0.8f, lower = 20 + 90 * 0.05f / 0.8f;
  EXPECT_FLOAT_EQ(font->GetGlyphScaleY(big), 1 / std::max(120 / upper, 45 / lower));
  EXPECT_FLOAT_EQ(font->GetGlyphScaleY(font->GetGlyphIndex('W')), 1.0f);
  EXPECT_FLOAT_EQ(font->GetGlyphMinX(big), -5);
  EXPECT_FLOAT_EQ(font->GetGlyphMaxX(big), 40);
  EXPECT_FLOAT_EQ(font->GetGlyphAdvance(big), 45);
  EXPECT_FALSE(font->GetForceBold());
  EXPECT_FLOAT_EQ(font->GetBoldScale(), 1.0f);
}

TEST(MvecFontTest, LookupsFindEveryGlyphAndNothingElse) {
  std::unique_ptr<TMvecFont> font = Load(mvec::BuildImage(SampleGlyphs()));
  ASSERT_TRUE(font);
  const unsigned long codes[] = {' ', 'W', '_', 'g', 0x100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(font->GetGlyphIndex(codes[i]), i);
  // The missing codes lie before the first glyph, in the gaps between neighbours and after the
  // last one, so a search that settles for the nearest glyph would fail here.
  for (unsigned long missing : {0ul, 31ul, 'X' + 0ul, 'h' + 0ul, 0xFFul, 0x101ul, 0xFFFFFFFFul})
    EXPECT_EQ(font->GetGlyphIndex(missing), -1) << missing;
  EXPECT_EQ(font->GetGlyphData(0)[0], mvec::kOpEnd);  // the space draws nothing
  // A failed lookup gives -1, and the getters accept it as they do the index one past the end: no
  // outline, zero sizes and a scale of 1 that changes nothing.
  for (int outside : {-1, 5}) {
    EXPECT_EQ(font->GetGlyphData(outside), nullptr);
    EXPECT_EQ(font->GetGlyphAdvance(outside), 0.0f);
    EXPECT_EQ(font->GetGlyphMinX(outside), 0.0f);
    EXPECT_EQ(font->GetGlyphScaleY(outside), 1.0f);
  }
}

TEST(MvecFontTest, AnImageWithoutTheMagicHasNoGlyphs) {
  std::string image = mvec::BuildImage(SampleGlyphs());
  image[3] = '3';
  std::unique_ptr<unsigned char[]> copy(new unsigned char[image.size()]);
  std::memcpy(copy.get(), image.data(), image.size());
  // The constructor takes over the buffer and gets no length, so it cannot check bounds as
  // FromMemory does. Without the magic it must leave the font empty.
  TMvecFont font(std::move(copy));
  EXPECT_EQ(font.GetGlyphCount(), 0);
  EXPECT_EQ(font.GetGlyphIndex('W'), -1);
  EXPECT_EQ(font.GetAscent(), 0.0f);
}

TEST(MvecFontTest, CheckImageRefusesDamage) {
  const std::string good = mvec::BuildImage(SampleGlyphs());
  // The outline code starts right after the five records. Its first byte is the end opcode of the
  // space, so overwriting that byte puts the bad opcode where the first glyph begins.
  const size_t firstRecord = mvec::kHeaderSize, codeStart = mvec::kHeaderSize + 5 * mvec::kRecordSize;
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // The offset is stored low byte first, so a 1 in its third byte adds 65536, far past the end.
  // The last case gives the second glyph the code of the first, which shows that equal codes count
  // as out of order too.
  const Case cases[] = {
      {"bad magic", [](std::string& s) { s[0] = 'X'; }},
      {"cut inside the header", [](std::string& s) { s.resize(8); }},
      {"more glyphs than the file holds", [](std::string& s) { s[4] = char(200); }},
      {"offset past the end", [&](std::string& s) { s[firstRecord + mvec::kRecordOffset + 2] = 1; }},
      {"offset into the table", [&](std::string& s) { s[firstRecord + mvec::kRecordOffset] = 12; }},
      {"opcode 0", [&](std::string& s) { s[codeStart] = 0; }},
      {"opcode 9", [&](std::string& s) { s[codeStart] = 9; }},
      {"no end opcode", [&](std::string& s) { s.back() = mvec::kOpLine; }},
      {"codes out of order", [&](std::string& s) { s[firstRecord + mvec::kRecordSize] = ' '; }},
  };
  str problem;
  EXPECT_TRUE(
      TMvecFont::CheckImage(reinterpret_cast<const unsigned char*>(good.data()), good.size(), &problem));
  for (const Case& c : cases) {
    std::string bad = good;
    c.damage(bad);
    EXPECT_FALSE(
        TMvecFont::CheckImage(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), &problem))
        << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
    // The loader must refuse whatever CheckImage refuses.
    EXPECT_EQ(Load(bad), nullptr) << c.what;
  }
  // A glyph may begin one extra layer, not two.
  const GlyphCode twoLayers = GlyphCode().Layer().Fill(1).Layer().End();
  const std::string layered = mvec::BuildImage({Glyph('a', 0, 0, 0, 0, 10, twoLayers)});
  EXPECT_FALSE(TMvecFont::CheckImage(reinterpret_cast<const unsigned char*>(layered.data()), layered.size()));
}

TEST(MvecFontTest, GlyphsMayShareOutlinesUpToTheLongestAllowed) {
  // Move, lines and fills up to the length, then the end.
  auto outline = [](size_t length) {
    GlyphCode code = GlyphCode().Move(0, 0).Fill(1);
    // A move takes five bytes, a fill two and the end one, and these eight are counted before
    // padding.
    size_t used = 5 + 2 + 1;
    // Lines take five bytes, so extra fills bring the rest to a multiple of five. For 16384 bytes,
    // 16376 remain; three fills leave 16370, which is 3274 lines.
    for (; (length - used) % 5 != 0; used += 2) code.Fill(1);
    for (; used < length; used += 5) code.Line(float(used % 50), -10);
    return code.End();
  };
  // The limit itself must load, and one byte more must be refused.
  for (size_t length : {mvec::kMaxOutlineBytes, mvec::kMaxOutlineBytes + 1}) {
    const GlyphCode code = outline(length);
    ASSERT_EQ(code.bytes().size(), length);
    std::string image = mvec::BuildImage({Glyph('a', 0, 10, -10, 0, 12, code),
                                          Glyph('b', 0, 10, -10, 0, 12, GlyphCode().End()),
                                          Glyph('c', 0, 10, -10, 0, 12, GlyphCode().End())});
    // 'b' shares the outline of 'a'; 'c' begins inside it, at its first fill.
    const auto offset = [&image](int glyph, uint32_t value) {
      std::string bytes;
      hmAppendU32LE(bytes, value);
      image.replace(mvec::kHeaderSize + mvec::kRecordSize * glyph + mvec::kRecordOffset, 4, bytes);
    };
    const uint32_t start = hmReadU32LE(image.data() + mvec::kHeaderSize + mvec::kRecordOffset);
    offset(1, start);
    // Five bytes on is just past the move, so 'c' starts on an opcode and not among the operands
    // of one.
    offset(2, start + 5);
    str problem;
    std::unique_ptr<TMvecFont> font =
        TMvecFont::FromMemory(reinterpret_cast<const unsigned char*>(image.data()), image.size(), &problem);
    if (length > mvec::kMaxOutlineBytes) {
      EXPECT_EQ(font, nullptr);
      EXPECT_EQ(problem, "the outline of glyph 0 is longer than 16384 bytes");
      continue;
    }
    ASSERT_TRUE(font) << problem.c_str();
    // Sharing shows in the addresses: the outlines are the same bytes of one image, not equal
    // copies.
    EXPECT_EQ(font->GetGlyphData(1), font->GetGlyphData(0));
    EXPECT_EQ(font->GetGlyphData(2), font->GetGlyphData(0) + 5);
  }
}

TEST(MvecFontTest, TheBuiltInFontCoversTheDefaultRanges) {
  ASSERT_TRUE(TMvecFont::CheckImage(kDefaultFont, kDefaultFontSize));
  std::unique_ptr<TMvecFont> font = TMvecFont::FromMemory(kDefaultFont, kDefaultFontSize);
  ASSERT_TRUE(font);
  // Samples of ASCII and Latin-1, then the em dash, the euro sign, the trade mark sign and the
  // replacement character.
  for (unsigned long code : {32ul, 'W' + 0ul, 126ul, 0xE9ul, 0xFFul, 0x2014ul, 0x20ACul, 0x2122ul, 0xFFFDul})
    EXPECT_GE(font->GetGlyphIndex(code), 0) << code;
  EXPECT_GT(font->GetAscent(), 50);
  EXPECT_GT(font->GetDescent(), 10);
  EXPECT_LT(font->GetAscent() + font->GetDescent(), 150);
}

}  // namespace
