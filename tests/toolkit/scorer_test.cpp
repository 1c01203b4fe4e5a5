/*
 * Checks a score counter that keeps a total and a separately shown number. AddScore changes the
 * total at once and sets the increment; each OnTaskAnimate then moves the shown number one
 * increment closer until both agree. The tests drive those ticks by hand and read the text on
 * display, which is grouped by the formats of the string table loaded in SetUp.
 */
#include "toolkit/widget/scorer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/documents.h"
#include "text/textgraphic.h"
#include "toolkitfixture.h"
#include "xml/stringtable.h"

namespace {

class ScorerTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    mFiles.Write("assets/strings.xml",
                 StringTableDocument({{"localizer_number_tens_format", "%%d"},
                                      {"localizer_number_thousands_format", "%%d,%%03d"}}));
    mFiles.Rescan();
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
  }
  RScorer* MakeScorer(const std::string& name, const std::string& keys = "") {
    return Make<RScorer>("RScorer { name = '" + name + "', w = 200, h = 40, " + keys + " }", name.c_str());
  }
  static std::string Shown(RScorer* scorer) { return scorer->GetTextGraphic()->GetText().c_str(); }
  // Ticks until the display shows the total; how many ticks it took.
  static int TicksToTotal(RScorer* scorer) {
    int ticks = 0;
    // The limit makes a display that never arrives fail the test instead of hanging it.
    while (scorer->GetShownScore() != scorer->GetTotalScore() && ticks < 10000) {
      scorer->OnTaskAnimate();
      ++ticks;
    }
    return ticks;
  }
};

TEST_F(ScorerTest, EachEntryCountsTruncatedTowardZero) {
  RScorer* scorer = MakeScorer("score");
  scorer->AddScore(10, 1.5f, 0);
  scorer->AddScore(3, 0.5f, 1);
  EXPECT_EQ(scorer->GetTotalScore(), 16);
  EXPECT_EQ(scorer->GetTotalScoreOfType(0), 15);
  EXPECT_EQ(scorer->GetTotalScoreOfType(1), 1);
  EXPECT_EQ(scorer->GetTotalScoreOfType(2), 0);
  // -5 × 0.5 = -2.5 counts as -2, so 15 becomes 13; rounding down would give 12.
  scorer->AddScore(-5, 0.5f, 0);
  EXPECT_EQ(scorer->GetTotalScoreOfType(0), 13);
}

TEST_F(ScorerTest, IdsGrowAcrossEveryCounter) {
  // The next id is a static shared by all counters, so it is reset to make the expected ids
  // independent of earlier tests.
  RScore::SCORES_START_ID = 0;
  RScorer* first = MakeScorer("first");
  RScorer* second = MakeScorer("second");
  EXPECT_EQ(first->AddScore(1, 1, 0), 0);
  EXPECT_EQ(second->AddScore(1, 1, 0), 1);
  EXPECT_EQ(first->AddScore(1, 1, 0), 2);
}

TEST_F(ScorerTest, TheDisplayCountsTowardTheTotalInSteps) {
  RScorer* scorer = MakeScorer("score");
  EXPECT_EQ(Shown(scorer), "0");
  scorer->AddScore(1000, 1, 0);
  EXPECT_EQ(scorer->GetIncrement(), 14);
  scorer->OnTaskAnimate();
  EXPECT_EQ(Shown(scorer), "14");
  // After 14, another 70 ticks reach 994, and the last adds only the missing 6.
  EXPECT_EQ(TicksToTotal(scorer), 71);  // the 72nd tick in all
  EXPECT_EQ(Shown(scorer), "1,000");
  // Down by at least one a tick, and never past the total.
  scorer->AddScore(-30, 1, 0);
  EXPECT_EQ(scorer->GetIncrement(), -1);
  EXPECT_EQ(TicksToTotal(scorer), 30);
  scorer->AddScore(-900, 1, 0);
  EXPECT_EQ(scorer->GetIncrement(), -12);
  // From 970 down to 70 is 900, exactly 75 steps of 12.
  EXPECT_EQ(TicksToTotal(scorer), 75);
  EXPECT_EQ(Shown(scorer), "70");
  scorer->OnTaskAnimate();
  EXPECT_EQ(Shown(scorer), "70");
}

TEST_F(ScorerTest, StepsFromTheDescriptionAndTooFewStepsJump) {
  // For 99 in four ticks the step must be at least 25: steps of 24 would reach only 96. Counts of
  // one or less show the total after a single tick.
  const struct {
    const char* keys;
    int ticks;
  } cases[] = {{"incrementsteps = 4", 4},
               {"incrementsteps = 1", 1},
               {"incrementsteps = 0", 1},
               {"incrementsteps = -3", 1}};
  int n = 0;
  for (const auto& c : cases) {
    // Each counter gets its own name because Make is given the name along with the description.
    RScorer* scorer = MakeScorer("s" + std::to_string(n++), c.keys);
    scorer->AddScore(99, 1, 0);
    EXPECT_EQ(TicksToTotal(scorer), c.ticks) << c.keys;
  }
}

TEST_F(ScorerTest, AHiddenCounterStillCounts) {
  RScorer* scorer = MakeScorer("score", "hide = true");
  EXPECT_FALSE(scorer->IsVisible());
  scorer->AddScore(5, 1, 0);
  // Five points take five ticks, as the step is at least one even for a small difference.
  EXPECT_EQ(TicksToTotal(scorer), 5);
  EXPECT_EQ(TWindow::GetCast<TText>(scorer), scorer);
}

}  // namespace
