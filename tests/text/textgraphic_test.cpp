#include "text/textgraphic.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/filesandbox.h"
#include "support/glyphcode.h"
#include "support/imagefiles.h"
#include "text/fontdata.h"
#include "text/mvecfont.h"

namespace {

// A monospaced font of boxes: every glyph 50 font units wide; ascent 70, descent 30. At size 20 a font
// unit is 0.64 quarter pixels, so a glyph advances 8 pixels and the first glyph of a line is shifted
// by one pixel: a box 100 pixels wide holds 12 characters.
std::string MonoFont() {
  std::vector<mvec::TGlyph> glyphs;
  const GlyphCode box = GlyphCode().Fill(1).Rect(0, -70, 50, 30).End();
  for (uint32_t code = 32; code < 127; ++code)
    glyphs.push_back(Glyph(code, 0, 50, code == ' ' ? 0 : -70, code == ' ' ? 0 : 30, 50,
                           code == ' ' ? GlyphCode().End() : box));
  return mvec::BuildImage(glyphs);
}

class TextGraphicTest : public ::testing::Test {
 protected:
  TextGraphicTest() { mFiles.Add("fonts/mono.mvec", MonoFont()); }
  ~TextGraphicTest() override {
    TTextGraphic::Destroy(mText);
    TTextGraphic::mLegacyLineWrap = false;
  }
  TTextGraphic* Lay(const char* text, unsigned width = 100, unsigned height = 100, unsigned flags = 0) {
    TTextGraphic::Destroy(mText);
    mText = TTextGraphic::Create(text, width, height, flags, "fonts/mono.mvec", 20, TColor(0, 0, 0, 1));
    return mText;
  }
  // The characters of each run of each line, "|" between runs and the line mark between lines.
  std::string Runs(const char* lineMark = "/") const {
    std::string out;
    const std::string text = mText->GetText().c_str();
    for (const auto& line : mText->GetLines()) {
      if (!out.empty()) out += lineMark;
      bool first = true;
      for (const TTextRun& run : line->mRuns) {
        if (run.mLast < run.mFirst) continue;
        out += (first ? "" : "|") + text.substr(size_t(run.mFirst), size_t(run.mLast - run.mFirst + 1));
        first = false;
      }
    }
    return out;
  }

  FileSandbox mSandbox;
  MemoryFiles mFiles;
  TPlatform mPlatform;
  TTextGraphic* mText = nullptr;
};

TEST_F(TextGraphicTest, AnEmptyTextHasNoLines) {
  EXPECT_EQ(Lay("")->GetLineCount(), 0);
  TRect bounds;
  mText->GetTextBounds(&bounds);
  EXPECT_EQ(bounds, TRect(0, 0, 0, 0));
}

TEST_F(TextGraphicTest, TagsSplitRunsAndLineEndsSplitLines) {
  Lay("word <b>bold</b>");
  ASSERT_EQ(mText->GetLineCount(), 1);
  const auto& runs = mText->GetLines()[0]->mRuns;
  ASSERT_GE(runs.size(), 2u);
  EXPECT_FALSE(runs[0].mBold);
  EXPECT_TRUE(runs[1].mBold);
  EXPECT_EQ(Runs(), "word |bold");

  Lay("one\ntwo<br pad='5'>three</p>four");
  EXPECT_EQ(Runs(), "one/two/three/four");
  const auto& lines = mText->GetLines();
  EXPECT_EQ(lines[0]->mHeight, 20);
  EXPECT_EQ(lines[1]->mHeight, 25);
}

TEST_F(TextGraphicTest, WrapsAtBlanksAndCutsLongWords) {
  const struct {
    const char* text;
    unsigned width;
    bool legacy;
    const char* runs;
  } cases[] = {
      {"aaaa bbbb cccc dddd", 100, false, "aaaa bbbb/cccc dddd"},
      {"abcdefghijklmnop", 100, false, "abcdefghijkl/mnop"},
      {"abcdefghijklmnop", 100, true, "abcdefghijklm/nop"},
      {"abc", 4, false, "a/b/c"},  // a line keeps its first character, however wide
  };
  for (const auto& c : cases) {
    TTextGraphic::mLegacyLineWrap = c.legacy;
    Lay(c.text, c.width);
    EXPECT_EQ(Runs(), c.runs) << c.text;
  }
}

// A word too long for its line, such as a folder's path, is cut after its last slash that fits; a blank
// still comes first, and a tag after the slash, or the legacy wrap, keeps the cut at the character.
TEST_F(TextGraphicTest, AWordTooLongForItsLineIsCutAfterASlash) {
  const struct {
    const char* text;
    bool legacy;
    const char* runs;
  } cases[] = {
      {"/data/Orrindel/Tolvash", false, "/data/ Orrindel/ Tolvash"},
      {"in /data/Orrindel is full", false, "in /data/ Orrindel is full"},
      {"/data/Orrindel", true, "/data/Orrinde l"},
      {"aaaa/<b>bbbbbbbbbbbb</b>", false, "aaaa/|bbbbbbb bbbbb"},
  };
  for (const auto& c : cases) {
    TTextGraphic::mLegacyLineWrap = c.legacy;
    Lay(c.text);
    EXPECT_EQ(Runs(" "), c.runs) << c.text;
  }
}

TEST_F(TextGraphicTest, WrappingBackToABlankKeepsTheMarkupBalanced) {
  Lay("aaaa <font color='FF0000'>bbbbbbbbb</font> c");
  EXPECT_EQ(Runs(), "aaaa/bbbbbbbbb| c");
  std::vector<float> reds;  // of the runs holding characters
  for (const TTextRun& run : mText->GetLines()[1]->mRuns)
    if (run.mLast >= run.mFirst) reds.push_back(run.mColor.red);
  EXPECT_EQ(reds, std::vector<float>({1, 0}));  // the font was pushed once and popped once
}

TEST_F(TextGraphicTest, EscapesAndUnclosedBracketsAreText) {
  Lay("\\<b>x");
  EXPECT_EQ(Runs(), "\\<b>x");
  EXPECT_FALSE(mText->GetLines()[0]->mRuns[0].mBold);
  Lay("a<b");
  EXPECT_EQ(Runs(), "a<b");
}

TEST_F(TextGraphicTest, TabsPlaceTheNextRun) {
  Lay("a<tab pos='40'>b", 200);
  const auto& runs = mText->GetLines()[0]->mRuns;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].mTabPosition, 160);
  EXPECT_EQ(runs[1].mXStart, 40);
}

TEST_F(TextGraphicTest, AlignmentPlacesLines) {
  Lay("abcd", 100, 100, TTextGraphic::kCenter);
  const TTextLine& centred = *mText->GetLines()[0];
  EXPECT_EQ(centred.mAnchorX, 50);
  EXPECT_FLOAT_EQ(centred.mXOffset, -33 * 0.5f + 1 + 0.5f);  // 4 glyphs and the shift: 33 pixels
  Lay("abcd", 100, 100, TTextGraphic::kRight);
  EXPECT_EQ(mText->GetLines()[0]->mAnchorX, 99);
  // An alignment tag ends its line and aligns the lines after it.
  Lay("<center>ab</center>cd");
  const auto& lines = mText->GetLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]->mAnchorX, 50);
  EXPECT_EQ(lines[2]->mAnchorX, 0);
}

TEST_F(TextGraphicTest, VerticalPlacementAndScrolling) {
  Lay("a\nb\nc\nd\ne", 100, 50, TTextGraphic::kBottom);
  TRect bounds;
  mText->GetTextBounds(&bounds);
  EXPECT_EQ(bounds.top, 50 - 100);
  EXPECT_EQ(bounds.bottom, 50);
  // From the bottom: 20, 40, then 60 passes the box height at line 2.
  EXPECT_EQ(mText->GetMaxScroll(1, 0), 3);
  EXPECT_EQ(mText->GetMaxScroll(0.25f, 0), 0);
  EXPECT_EQ(mText->GetMaxScroll(1, 10), 4);
}

TEST_F(TextGraphicTest, LinksArePickedAndHovered) {
  Lay("ab <a id='go'>link</a>\nnext", 200, 100);
  EXPECT_STREQ(mText->Pick(TPoint(40, 5), 0).c_str(), "go");
  EXPECT_STREQ(mText->Pick(TPoint(5, 5), 0).c_str(), "");
  EXPECT_STREQ(mText->Pick(TPoint(40, 25), 0).c_str(), "");
  const TPoint onLink(40, 5);
  EXPECT_TRUE(mText->Rollover(&onLink, 0));
  EXPECT_FALSE(mText->Rollover(&onLink, 0));
  EXPECT_TRUE(mText->Rollover(nullptr, 0));
  EXPECT_FALSE(mText->Rollover(nullptr, 0));
  mText->mScroll = 1;  // picking starts at the scroll line
  EXPECT_STREQ(mText->Pick(TPoint(40, 5), 0).c_str(), "");
}

TEST_F(TextGraphicTest, CharactersTheFontLacksComeFromTheFallbackFont) {
  Lay("a\xC3\xA9"
      "b");  // "aéb": the box font has no é
  const auto& runs = mText->GetLines()[0]->mRuns;
  TMvecFont* mono = mPlatform.GetFontData()->GetMvec("fonts/mono.mvec");
  std::vector<std::pair<std::string, bool>> seen;  // characters, drawn by the box font
  for (const TTextRun& run : runs) {
    if (run.mLast < run.mFirst) continue;
    seen.emplace_back(std::string(mText->GetText().c_str()).substr(run.mFirst, run.mLast - run.mFirst + 1),
                      run.mFont == mono);
  }
  const std::vector<std::pair<std::string, bool>> expected = {{"a", true}, {"\xC3\xA9", false}, {"b", true}};
  EXPECT_EQ(seen, expected);
}

TEST_F(TextGraphicTest, TheLegacyLineWrapSettingTurnsItOnWhateverItsValue) {
  TPlatform::SetConfig("legacylinewrap", "0");
  EXPECT_TRUE(TTextGraphic::mLegacyLineWrap);
}

}  // namespace
