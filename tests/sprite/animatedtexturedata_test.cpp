/*
 * Runs XML text and ANM bytes through the two parsers of TAnimatedTextureData and compares the
 * fields they fill. The XML tests write their documents inline. The binary tests start from
 * SampleAnimation, which EncodeAnm turns into bytes for a given version; some then overwrite, cut
 * or extend those bytes, finding the place by searching for a tag or a name. Tests of refused
 * sizes also capture stderr, because the parser has to say there what it refused.
 */
#include "sprite/animatedtexturedata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/animationfiles.h"

namespace {

using testing::HasSubstr;

bool ParseXml(TAnimatedTextureData& data, const std::string& xml) {
  return data.ParseXml(xml.data(), xml.size());
}

// The size must come from the string: the bytes contain zeros, such as the upper bytes of a small
// length, and would end early if taken as a C string.
bool ParseAnm(TAnimatedTextureData& data, const std::string& bytes) {
  return data.ParseAnm(bytes.data(), bytes.size());
}

// A frame without regx, regy or xform takes them from the frame before it, while alpha starts
// again at 1 for each frame. So c repeats the 10, 20 and the transform of b, but not its 0.5.
TEST(AnimationXmlTest, FramesInheritRegistrationPointsAndTransforms) {
  TAnimatedTextureData data;
  ASSERT_TRUE(ParseXml(data, R"(<?xml version="1.0"?>
    <sequence name="wave" source="chef.svg">
      <img name="chef.png" mask="chef_mask.png" w="256" h="128" regx="12" regy="34"/>
      <framelist>
        <frame name="a" x="0" y="0" w="64" h="128"/>
        <frame name="b" x="64" y="0" w="64" h="128" regx="10" regy="20" alpha="0.5" xform="1 0 0 1 10 20">
          <anchor name="hand" x="5" y="6"/><other/><anchor name="foot" x="7" y="8"/>
        </frame>
        <note/>
        <frame name="c" x="128" y="0" w="64" h="128"/>
        <frame name="d" x="192" y="0" w="64" h="128" xform="2 0"/>
      </framelist>
    </sequence>)"));
  EXPECT_STREQ(data.mSequenceName.c_str(), "wave");
  EXPECT_STREQ(data.mSource.c_str(), "chef.svg");
  EXPECT_STREQ(data.mImageName.c_str(), "chef.png");
  EXPECT_STREQ(data.mMaskName.c_str(), "chef_mask.png");
  EXPECT_EQ(data.mImageWidth, 256);
  EXPECT_EQ(data.mImageRegY, 34);
  // The note element between the frames is skipped and takes no index, so c is still frame 2.
  ASSERT_EQ(data.mNumFrames, 4);

  // The image's own regx 12 and regy 34 are not passed on to frames. With no earlier frame to
  // inherit from, a has 0 and 0, and kNoTransform in the first element marks the missing
  // transform.
  const TAnimationFrame& a = data.mFrames[0];
  EXPECT_EQ(a.mRegX, 0);
  EXPECT_EQ(a.mRegY, 0);
  EXPECT_EQ(a.mXform[0], TAnimationFrame::kNoTransform);
  EXPECT_EQ(a.mAlpha, 1);

  const TAnimationFrame& b = data.mFrames[1];
  // The rect holds edges, not sizes: x 64 plus w 64 gives a right edge of 128.
  EXPECT_EQ(b.GetRect(), TRect(64, 0, 128, 128));
  EXPECT_EQ(b.mRegX, 10);
  EXPECT_FLOAT_EQ(b.mAlpha, 0.5f);
  EXPECT_EQ(b.mXform[4], 10);
  EXPECT_EQ(b.mXform[5], 20);
  ASSERT_EQ(b.mAnchors.size(), 2u);
  EXPECT_STREQ(b.mAnchors[1].mName.c_str(), "foot");
  EXPECT_EQ(b.mAnchors[1].mY, 8);

  const TAnimationFrame& c = data.mFrames[2];
  EXPECT_EQ(c.mRegX, 10);
  EXPECT_EQ(c.mRegY, 20);
  EXPECT_EQ(c.mXform[0], 1);
  EXPECT_EQ(c.mXform[4], 10);
  EXPECT_EQ(c.mAlpha, 1);
  EXPECT_STREQ(c.mName.c_str(), "c");

  // An xform that is present but short replaces the inherited one completely: "2 0" is filled up
  // with zeros, and the 1, 10 and 20 of c do not show through.
  const float partial[6] = {2, 0, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(data.mFrames[3].mXform[i], partial[i]) << i;

  // No script element: every frame once at 60 ms.
  EXPECT_STREQ(data.mScriptText.c_str(), "function DoAnim()\n    delay(60);\n    frames{1,2,3,4};\nend\n");
}

// The luascript attribute wins over the element's content. In content, a line break with its
// indentation arrives as a single space. An empty script element yields empty text, not the
// default script, which stands in only when the element is absent.
TEST(AnimationXmlTest, ScriptComesFromTheAttributeElseTheContent) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(<script luascript="function DoAnim() frames{2} end">ignored</script>)",
       "function DoAnim() frames{2} end"},
      {"<script>function DoAnim()\n  frames{1}\nend</script>", "function DoAnim() frames{1} end"},
      {"<script/>", ""},
  };
  for (const auto& [script, expected] : cases) {
    TAnimatedTextureData data;
    const std::string xml =
        std::string("<sequence><img name=\"s.png\"/><framelist><frame w=\"1\"/></framelist>") + script +
        "</sequence>";
    ASSERT_TRUE(ParseXml(data, xml)) << script;
    EXPECT_STREQ(data.mScriptText.c_str(), expected);
  }
}

// In turn: a wrong root element, no img, a framelist without a frame, no framelist at all, empty
// input, and a tag cut off before its end.
TEST(AnimationXmlTest, DocumentsWithoutSequenceImageOrFrameFail) {
  for (const char* xml : {"<animation><img name=\"s.png\"/><framelist><frame/></framelist></animation>",
                          "<sequence><framelist><frame/></framelist></sequence>",
                          "<sequence><img name=\"s.png\"/><framelist><other/></framelist></sequence>",
                          "<sequence><img name=\"s.png\"/></sequence>", "", "<sequence"}) {
    TAnimatedTextureData data;
    EXPECT_FALSE(ParseXml(data, xml)) << xml;
  }
}

TEST(AnimationXmlTest, DefaultScriptWithoutFramesPlaysNothing) {
  TAnimatedTextureData data;
  // Without frames the frames{} line is left out, but DoAnim is still defined.
  EXPECT_STREQ(data.MakeDefaultScript().c_str(), "function DoAnim()\n    delay(60);\nend\n");
}

// A two-frame animation with every field set, as the binary tests write it.
TAnimatedTextureData SampleAnimation() {
  TAnimatedTextureData data;
  data.mSequenceName = "walk";
  data.mSource = "walk.svg";
  data.mImageRegX = 1;
  data.mImageRegY = 2;
  data.mImageWidth = 128;
  data.mImageHeight = 64;
  data.mImageName = "walk.png";
  data.mMaskName = "walk_mask.png";
  // The frames differ in name, x and mRegX, so a check on the second one (x 64, mRegX 31) cannot
  // pass with the first one's values.
  for (int i = 0; i < 2; ++i) {
    TAnimationFrame frame;
    frame.mName = i ? "second" : "first";
    frame.mX = 64 * i;
    frame.mW = frame.mH = 64;
    frame.mRegX = 30 + i;
    frame.mRegY = 60;
    frame.mAlpha = 0.25f;
    frame.mXform[0] = 1;
    frame.mXform[5] = 7;
    frame.mAnchors.push_back({"tip", 3, 4});
    data.mFrames.push_back(frame);
  }
  data.mScriptText = "function DoAnim() frames{2,1} end";
  return data;
}

TEST(AnmTest, VersionsChooseTheOptionalFields) {
  const TAnimatedTextureData sample = SampleAnimation();
  // Only alpha depends on the version: 0 and 1 give back 1, while 2 and 3 keep the 0.25. All other
  // fields checked here must survive in each version.
  for (int version : {0, 1, 2, 3}) {
    TAnimatedTextureData data;
    ASSERT_TRUE(ParseAnm(data, EncodeAnm(sample, version))) << "version " << version;
    EXPECT_STREQ(data.mSequenceName.c_str(), "walk");
    EXPECT_STREQ(data.mSource.c_str(), "walk.svg");
    EXPECT_EQ(data.mImageHeight, 64);
    EXPECT_STREQ(data.mImageName.c_str(), "walk.png");
    EXPECT_STREQ(data.mMaskName.c_str(), "walk_mask.png");
    ASSERT_EQ(data.mNumFrames, 2);
    const TAnimationFrame& frame = data.mFrames[1];
    EXPECT_STREQ(frame.mName.c_str(), "second");
    EXPECT_EQ(frame.GetRect(), TRect(64, 0, 128, 64));
    EXPECT_EQ(frame.mRegX, 31);
    EXPECT_EQ(frame.mXform[5], 7);
    EXPECT_EQ(frame.mAlpha, version >= 2 ? 0.25f : 1.0f);
    ASSERT_EQ(frame.mAnchors.size(), 1u);
    EXPECT_STREQ(frame.mAnchors[0].mName.c_str(), "tip");
    EXPECT_EQ(frame.mAnchors[0].mY, 4);
    EXPECT_STREQ(data.mScriptText.c_str(), "function DoAnim() frames{2,1} end");
  }
}

TEST(AnmTest, WrongTagsFail) {
  const std::string good = EncodeAnm(SampleAnimation(), 2);
  // The script tag is not in this list because an unknown tag in its place is no failure; the next
  // test shows that it leads to the default script.
  for (const char* tag : {"ANIM", "IMGN", "FRMS"}) {
    std::string bad = good;
    bad[bad.find(tag)] ^= 0x20;  // the tag in the other case
    TAnimatedTextureData data;
    EXPECT_FALSE(ParseAnm(data, bad)) << tag;
  }
}

TEST(AnmTest, AMissingScriptOrShortEndGivesTheDefaultScript) {
  TAnimatedTextureData sample = SampleAnimation();
  sample.mScriptText = str();
  const std::string withoutScript = EncodeAnm(sample, 2);
  // The three endings are nothing more, a tag cut after three bytes, and a full four-byte tag that
  // is not the script's. Each still loads, with a script that plays frames 1 and 2.
  for (const std::string& bytes : {withoutScript, withoutScript + "SCR", withoutScript + "XXXXabc"}) {
    TAnimatedTextureData data;
    ASSERT_TRUE(ParseAnm(data, bytes));
    EXPECT_STREQ(data.mScriptText.c_str(), "function DoAnim()\n    delay(60);\n    frames{1,2};\nend\n");
  }
  // A frame count of 0 or less still loads, without frames.
  sample.mFrames.clear();
  std::string none = EncodeAnm(sample, 0);
  TAnimatedTextureData data;
  EXPECT_TRUE(ParseAnm(data, none));
  EXPECT_EQ(data.mNumFrames, 0);
  // The four bytes behind the tag are the frame count. With all bits set they read as -1 when
  // signed, and replacing four bytes by four leaves everything after them in place.
  none.replace(none.find("FRMS") + 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  EXPECT_TRUE(ParseAnm(data, none));
  EXPECT_EQ(data.mNumFrames, 0);
}

TEST(AnmTest, LengthsAndCountsPastTheEndAreRefused) {
  const std::string good = EncodeAnm(SampleAnimation(), 2);
  const size_t frameCount = good.find("FRMS") + 4;
  // The anchor count directly follows the frame's name, so it is found by skipping the five
  // letters of "first".
  const size_t firstAnchorCount = good.find("first") + 5;
  const size_t scriptLength = good.find("SCRP") + 4;
  const struct {
    size_t at;
    uint32_t value;
    const char* what;
  } cases[] = {
      {12, 0x7FFFFFFF, "the sequence name"},
      {frameCount, 1000000, "a frame list"},
      {firstAnchorCount, 0x40000000, "an anchor list"},
      {scriptLength, 5000, "the script"},
  };
  for (const auto& c : cases) {
    std::string bad = good;
    // Writes the number lowest byte first, as the format stores it: 5000 is 0x1388 and becomes 88
    // 13 00 00.
    for (int i = 0; i < 4; ++i) bad[c.at + size_t(i)] = char(c.value >> (8 * i));
    TAnimatedTextureData data;
    // Each capture has to be ended by GetCapturedStderr before the next begins, as GoogleTest
    // allows one at a time.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseAnm(data, bad)) << c.what;
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(c.what));
  }
  // Cut anywhere, the data never reads past its end.
  for (size_t size = 0; size < good.size(); ++size) {
    // The copy is exactly as long as the cut, without the terminating zero a string would add, so
    // a memory checker can notice a read of even one byte too many. The result is not checked,
    // since a cut in the script tag may still load.
    const std::vector<char> cut(good.begin(), good.begin() + long(size));
    TAnimatedTextureData data;
    testing::internal::CaptureStderr();
    data.ParseAnm(cut.data(), cut.size());
    testing::internal::GetCapturedStderr();
  }
}

TEST(AnmTest, FramesEndingBeyondTheRangeOfTheirNumbersAreRefused) {
  TAnimatedTextureData sample = SampleAnimation();
  // The right edge would be 2147483600 + 64 = 2147483664, above the largest 32-bit signed number,
  // 2147483647.
  sample.mFrames[1].mX = 2147483600;
  TAnimatedTextureData data;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ParseAnm(data, EncodeAnm(sample, 2)));
  // The same at the lower end: -2147483600 - 100 falls below -2147483648. The first frame is
  // valid, so the refusal is due to the second.
  EXPECT_FALSE(ParseXml(data,
                        "<sequence><img name=\"a.png\"/><framelist>"
                        "<frame x=\"0\" w=\"1\" h=\"1\"/><frame y=\"-2147483600\" w=\"1\" h=\"-100\"/>"
                        "</framelist></sequence>"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("beyond the range"), std::string::npos);
}

}  // namespace
