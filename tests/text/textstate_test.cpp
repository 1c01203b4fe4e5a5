#include "text/textstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/utf8.h"

namespace {

class TextStateTest : public ::testing::Test {
 protected:
  void SetUp() override { mState.Reset("base.mvec", 20, TColor(0, 0, 0, 1)); }
  // Parses the tag at the start of text; false when there is none.
  bool Parse(const std::string& text) {
    mTag = TTextTag();
    return mState.ParseTag(text.data(), text.data() + text.size(), &mTag);
  }

  TTextState mState;
  TTextTag mTag;
};

void ExpectColor(const TColor& c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.red, r);
  EXPECT_FLOAT_EQ(c.green, g);
  EXPECT_FLOAT_EQ(c.blue, b);
  EXPECT_FLOAT_EQ(c.alpha, a);
}

TEST_F(TextStateTest, StylesSwitchOnAndOffWhateverTheCase) {
  const struct {
    const char* tag;
    bool TTextState::*style;
    bool on;
  } cases[] = {
      {"<B>", &TTextState::mBold, true},      {"</b>", &TTextState::mBold, false},
      {"<i>", &TTextState::mItalic, true},    {"</I>", &TTextState::mItalic, false},
      {"<u>", &TTextState::mUnderline, true}, {"</u>", &TTextState::mUnderline, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Parse(c.tag)) << c.tag;
    EXPECT_EQ(mState.*c.style, c.on) << c.tag;
    EXPECT_EQ(mTag.length, int(std::strlen(c.tag)));
  }
}

TEST_F(TextStateTest, FontTagsPushAndPop) {
  ASSERT_TRUE(Parse("<font size='30' color='#FF0000' face='Comic Sans'>"));
  EXPECT_EQ(mState.TopFont().size, 30);
  ExpectColor(mState.TopFont().color, 1, 0, 0, 1);
  // The value keeps its case up to the blank between the quotation marks.
  EXPECT_STREQ(mState.TopFont().face.c_str(), "Comic sans");
  ASSERT_TRUE(Parse("<font color='80FF0000'>"));
  ExpectColor(mState.TopFont().color, 0x80 / 255.0f, 1, 0, 0);
  EXPECT_EQ(mState.TopFont().size, 30);  // a copy of the entry below
  ASSERT_TRUE(Parse("<font color='00ff00'>"));
  ExpectColor(mState.TopFont().color, 0, 1, 0, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Parse("</font>"));
  EXPECT_STREQ(mState.TopFont().face.c_str(), "base.mvec");
  ASSERT_TRUE(Parse("</font>"));  // below the base entry: stays there
  EXPECT_EQ(mState.TopFont().size, 20);
}

TEST_F(TextStateTest, DeepNestingKeepsPushesAndPopsPaired) {
  for (int i = 1; i < 40; ++i) ASSERT_TRUE(Parse("<font size='" + std::to_string(i) + "'>"));
  EXPECT_EQ(mState.TopFont().size, TTextState::kStackSize - 1);
  for (int i = 1; i < 40; ++i) ASSERT_TRUE(Parse("</font>"));
  EXPECT_EQ(mState.TopFont().size, 20);
}

TEST_F(TextStateTest, LinksOutlinesAlignmentLinesAndTabs) {
  ASSERT_TRUE(Parse("<a id='shop' color='00FF00'>"));
  EXPECT_STREQ(mState.mLinkId.c_str(), "shop");
  ExpectColor(mState.mLinkColor, 0, 1, 0, 1);
  ASSERT_TRUE(Parse("</a>"));
  EXPECT_TRUE(mState.mLinkId.empty());
  ExpectColor(mState.mLinkColor, 0, 0, 0, 1);

  ASSERT_TRUE(Parse("<outline color='4A2C2A'>"));
  EXPECT_FLOAT_EQ(mState.mOutlineWidth, 2.0f);
  ExpectColor(mState.mOutlineColor, 0x4A / 255.0f, 0x2C / 255.0f, 0x2A / 255.0f, 1);
  ASSERT_TRUE(Parse("<outline size='5'>"));
  EXPECT_FLOAT_EQ(mState.mOutlineWidth, 5.0f);
  ASSERT_TRUE(Parse("</outline>"));
  EXPECT_FLOAT_EQ(mState.mOutlineWidth, 0.0f);

  ASSERT_TRUE(Parse("<center>"));
  EXPECT_TRUE(mTag.alignment);
  EXPECT_EQ(mState.TopAlignment(), 1);
  ASSERT_TRUE(Parse("<right>"));
  EXPECT_EQ(mState.TopAlignment(), 2);
  ASSERT_TRUE(Parse("</right>"));
  ASSERT_TRUE(Parse("</center>"));
  EXPECT_EQ(mState.TopAlignment(), -1);

  ASSERT_TRUE(Parse("<br pad='7'>"));
  EXPECT_TRUE(mTag.endsLine);
  EXPECT_EQ(mTag.extraHeight, 7);
  ASSERT_TRUE(Parse("</p>"));
  EXPECT_TRUE(mTag.endsLine);
  ASSERT_TRUE(Parse("<tab pos='40'>"));
  EXPECT_EQ(mTag.tabPosition, 160);
  ASSERT_TRUE(Parse("<cursor>"));
  EXPECT_TRUE(mTag.cursor);
  ASSERT_TRUE(Parse("<whatever x='1'>"));  // no effect
  EXPECT_FALSE(mTag.endsLine || mTag.cursor || mTag.alignment);
  ASSERT_TRUE(Parse("<a id=shop>"));  // no quotation marks: no id
  EXPECT_TRUE(mState.mLinkId.empty());
}

TEST_F(TextStateTest, TagLimits) {
  EXPECT_FALSE(Parse("<b"));  // the text ends before ">": no tag
  EXPECT_FALSE(Parse("plain"));
  // Blanks outside quotation marks are dropped, so do not count towards the limit.
  ASSERT_TRUE(Parse("<b       >"));
  EXPECT_EQ(mTag.length, 10);
  // 128 kept characters end the tag; the rest is text.
  const std::string longTag = "<" + std::string(200, 'x') + ">";
  ASSERT_TRUE(Parse(longTag));
  EXPECT_EQ(mTag.length, TTextState::kMaxTagLength);
  // Without any ">" after it, even a long run of characters leaves the "<" a character.
  EXPECT_FALSE(Parse("<" + std::string(200, 'x')));
  EXPECT_FALSE(Parse("<" + std::string(127, 'x')));
}

TEST(Utf8Test, DecodesWithinTheTextAndReplacesWhatIsNotUtf8) {
  const struct {
    const char* bytes;
    int size;
    uint32_t code;
    int length;
  } cases[] = {
      {"A", 1, 'A', 1},
      {"\xC3\xA9", 2, 0xE9, 2},
      {"\xE2\x82\xAC", 3, 0x20AC, 3},
      {"\xF0\x9F\x8D\x95", 4, 0x1F355, 4},
      {"\xE2\x82", 2, kReplacementCharacter, 2},  // cut by the end of the text
      {"\xE2\x41", 2, kReplacementCharacter, 1},  // cut by a byte that does not continue it
      {"\x80", 1, kReplacementCharacter, 1},      // a stray continuation byte
      {"\xFF", 1, kReplacementCharacter, 1},
      {"\xC0\xAF", 2, kReplacementCharacter, 2},      // overlong
      {"\xED\xA0\x80", 3, kReplacementCharacter, 3},  // a surrogate
  };
  for (const auto& c : cases) {
    uint32_t code = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, c.bytes + c.size, &code), c.length) << c.bytes;
    EXPECT_EQ(code, c.code) << c.bytes;
  }
}

}  // namespace
