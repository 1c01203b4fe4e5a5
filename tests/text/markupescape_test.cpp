/*
 * Escapes a text that holds tags and a backslash, then lays it out to show that nothing in it acts
 * as markup: '<' and the backslash each gain a backslash in front.
 */
#include "text/markupescape.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "text/textgraphic.h"

namespace {

TEST(MarkupEscapeTest, EscapedTextIsLaidOutAsItStands) {
  const str typed = "<b>Ana</b> \\<i>x";
  const str escaped = EscapeMarkup(typed);
  EXPECT_STREQ(escaped.c_str(), "\\<b>Ana\\</b> \\\\\\<i>x");
  TPlatform platform;
  TTextGraphic* text = TTextGraphic::Create(escaped, 400, 100, 0, "", 16, TColor(0, 0, 0, 1));
  ASSERT_EQ(text->GetLineCount(), 1);
  for (const TTextRun& run : text->GetLines()[0]->mRuns) {
    EXPECT_FALSE(run.mBold);
    EXPECT_FALSE(run.mItalic);
  }
  TTextGraphic::Destroy(text);
}

}  // namespace
