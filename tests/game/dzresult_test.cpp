/*
 * Checks how a finished danger zone game is judged and recorded. The verdict, sound and loss label
 * come from the total, goal and lives alone, while the static recording calls update counters in a
 * state whose blocks write through to the player's preferences. The record tests therefore look at
 * both the state and the stored values.
 */
#include "game/dangerzone/dzresult.h"

#include <gtest/gtest.h>

#include <string>

#include "prefs/prefs.h"
#include "support/prefssandbox.h"
#include "toolkit/state/state.h"

namespace {

TEST(DZResult, AWinNeedsTheGoalAndALossSaysWhatRanOut) {
  struct Case {
    int total, goal, lives;
    bool win;
    const char* lossLabel;
  };
  // Lives do not matter once the goal is met, so 9000 of 4000 with none left still wins. A loss
  // with lives left gets label 01, one with zero or fewer gets 02. A goal of 0 is not won by a
  // total of 0.
  for (const Case& c : {
           Case{4000, 4000, 3, true, nullptr},
           Case{9000, 4000, 0, true, nullptr},
           Case{3900, 4000, 2, false, "dangerzone_loss_01"},
           Case{3900, 4000, 1, false, "dangerzone_loss_01"},
           Case{3900, 4000, 0, false, "dangerzone_loss_02"},
           Case{100, 4000, -1, false, "dangerzone_loss_02"},
           Case{0, 0, 3, false, "dangerzone_loss_01"},
       }) {
    const RDZResult result(c.total, c.goal, c.lives);
    const std::string what =
        std::to_string(c.total) + "/" + std::to_string(c.goal) + " " + std::to_string(c.lives);
    EXPECT_EQ(result.IsWin(), c.win) << what;
    EXPECT_EQ(std::string(result.Sound()),
              c.win ? "audio/sfx/minigame_win.ogg" : "audio/sfx/minigame_loss.ogg")
        << what;
    if (c.lossLabel) {
      EXPECT_EQ(std::string(result.LossLabel()), c.lossLabel) << what;
    }
  }
}

class DZResultRecordTest : public testing::Test {
 protected:
  DZResultRecordTest() {
    mPrefs.SetStr("name", "Ada", 0, false);
    mPrefs.SetInt(RBlock::kCurrentUserKey, 0, -1, true);
  }

  // Reads through a second TPrefs, with -7 as the fallback so that a value that was not stored
  // cannot pass for a real 0.
  int Saved(const char* key) { return TPrefs(false).GetInt(key, -7, 0); }

  // Declared first, so the sandbox exists before mPrefs opens and outlives it.
  PrefsSandbox mSandbox;
  TPrefs mPrefs{true};
  RState mState;
};

TEST_F(DZResultRecordTest, EveryGameIsCountedAndMarksTheTutorialSeenEvenWithoutTheirBlocks) {
  // The state starts with no blocks, so the first call has to create both; the second must find
  // them and count on to 2.
  EXPECT_TRUE(RDZResult::RecordGame(&mState, &mPrefs));
  EXPECT_TRUE(RDZResult::RecordGame(&mState, &mPrefs));
  ASSERT_NE(mState.GetIntBlock("kx_dzplayed"), nullptr);
  EXPECT_EQ(mState.GetIntBlock("kx_dzplayed")->GetValue(), 2);
  EXPECT_TRUE(mState.GetBoolBlock("kx_seendztutorial")->GetValue());
  EXPECT_EQ(Saved("kx_dzplayed"), 2);
  EXPECT_EQ(Saved("kx_seendztutorial"), 1);
  EXPECT_FALSE(RDZResult::RecordGame(nullptr, &mPrefs));
}

TEST_F(DZResultRecordTest, TheFourthItalianWinAndTheFifthElsewhereEarnTheKitchensAchievement) {
  for (const char* key : {"kx_a_numcboh1", "kx_a_numcboh2", "kx_a_numcboh3"})
    mState.AdoptBlock(std::make_unique<RIntBlock>(key, 0, &mPrefs));
  struct Case {
    int kitchen;
    int awards[6];  // after wins 1 to 6
  };
  // The award is reported again on each win past the threshold, not just on reaching it: kitchen 0
  // gives 17 for wins 4, 5 and 6. Each kitchen has its own counter, so the wins of one do not
  // bring another closer.
  for (const Case& c : {Case{0, {-1, -1, -1, 17, 17, 17}}, Case{1, {-1, -1, -1, -1, 18, 18}},
                        Case{2, {-1, -1, -1, -1, 19, 19}}}) {
    for (int win = 0; win < 6; ++win)
      EXPECT_EQ(RDZResult::CountWin(mState, c.kitchen), c.awards[win]) << c.kitchen;
  }
  EXPECT_EQ(Saved("kx_a_numcboh1"), 6);
  EXPECT_EQ(Saved("kx_a_numcboh3"), 6);
  // A kitchen outside 0 to 2, or a state without the counter block, gives -1 like a win that earns
  // nothing.
  EXPECT_EQ(RDZResult::CountWin(mState, 3), -1);
  EXPECT_EQ(RDZResult::CountWin(mState, -1), -1);
  RState empty;
  EXPECT_EQ(RDZResult::CountWin(empty, 0), -1);
}

}  // namespace
