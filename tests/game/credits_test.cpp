#include <gtest/gtest.h>

#include <string>

#include "frontendfixture.h"
#include "game/shell/credits.h"
#include "text/textgraphic.h"

namespace {

TEST(CreditsLineTest, BracketsBecomeTheHeaderColourAndNothingElseChanges) {
  const struct {
    const char* text;
    const char* column;
  } cases[] = {
      {"[Fonts]", "<font color='ff0000ff'>Fonts</font>"},
      {"Open Sans", "Open Sans"},
      {"a [b] c", "a <font color='ff0000ff'>b</font> c"},
      {"<i>Zoë</i> 100%", "<i>Zoë</i> 100%"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(TCredits::CreateCreditLine(c.text, "ff0000ff").c_str(), c.column) << c.text;
}

class CreditsTest : public FrontEndFixture {
 protected:
  static constexpr int kFontSize = 20;
  static constexpr int kHeight = 100;  // five lines

  // Credits of 400 x 100 from the file (none when empty).
  TCredits* Make(const std::string& file, int time, int fontSize) {
    if (!file.empty()) {
      mFiles.Write("assets/credits.txt", file);
      mFiles.Rescan();
    }
    mLog = Build("TCredits { name = 'credits', w = 400, h = " + std::to_string(kHeight) +
                 ", file = 'credits.txt', columngap = 10, columnwidth = 180, intropause = 500,"
                 " headercolor = { 1, 0.5, 0, 1 }, time = " +
                 std::to_string(time) + ", fontsize = " + std::to_string(fontSize) + " }");
    return Get<TCredits>("credits");
  }
  static std::string Column(const TCredits* credits, int index) {
    return credits->GetColumn(index)->GetText().c_str();
  }

  std::string mLog;
};

TEST_F(CreditsTest, LinesSplitIntoTrimmedColumnsAndLoopWithoutASeam) {
  const std::string longName(1500, 'n');
  TCredits* credits = Make(" Design \t|  Ana  \r\n[Team]\n" + longName, 10000, kFontSize);
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(mLog, "");
  // A leading line, the three lines of the file, then a window's height of empty lines; twice.
  const std::string padding(kHeight / kFontSize, '\n');
  const std::string left = "\nDesign\n\n\n" + padding, right = "\nAna\n\n\n" + padding,
                    centre = "\n\n<font color='ff7f00ff'>Team</font>\n" + longName + "\n" + padding;
  EXPECT_EQ(Column(credits, 0), left + left);
  EXPECT_EQ(Column(credits, 1), right + right);
  EXPECT_EQ(Column(credits, 2), centre + centre);

  // One copy is nine lines: after a whole loop the text stands exactly one copy higher, where it started.
  EXPECT_EQ(credits->GetLoopHeight(), 9 * kFontSize);
  const struct {
    uint32_t elapsed;
    float scroll;
  } cases[] = {{0, 0}, {499, 0}, {500, 0}, {5500, 4.5f}, {10499, 8.9991f}, {10500, 0}, {15500, 4.5f}};
  for (const auto& c : cases) EXPECT_NEAR(credits->GetScrollAt(c.elapsed), c.scroll, 1e-3) << c.elapsed;
}

TEST_F(CreditsTest, AMissingFileGivesOnlyThePadding) {
  TCredits* credits = Make("", 1000, kFontSize);
  ASSERT_NE(credits, nullptr);
  const std::string column = "\n" + std::string(kHeight / kFontSize, '\n');
  EXPECT_EQ(Column(credits, 2), column + column);
}

TEST_F(CreditsTest, NoLoopTimeOrFontSizeIsRefusedWithAMessage) {
  for (const auto& [time, size] : {std::pair{0, kFontSize}, std::pair{1000, 0}}) {
    TCredits* credits = Make("[Team]\n", time, size);
    ASSERT_NE(credits, nullptr);
    EXPECT_NE(mLog.find("Credits window 'credits' needs"), std::string::npos) << mLog;
    EXPECT_EQ(credits->GetColumn(0), nullptr);
    EXPECT_EQ(credits->GetScrollAt(100), 0.0f);
    Run("DestroyWindow('credits')");
  }
}

}  // namespace
