/*
 * Registers typed blocks with a state object that owns them, then checks lookup by key and the
 * load, save and reset passes over the preferences. The blocks share one TPrefs; a second one,
 * built afterwards, shows what was saved.
 */
#include "toolkit/state/state.h"

#include <gtest/gtest.h>

#include "prefs/prefs.h"
#include "support/prefssandbox.h"

namespace {

class StateTest : public testing::Test {
 protected:
  // User 0 is made current, the user whose entries the tests set and read directly.
  StateTest() {
    mPrefs.SetStr("name", "Ada", 0, false);
    mPrefs.SetInt(RBlock::kCurrentUserKey, 0, -1, true);
  }

  // Members are destroyed in reverse order: the blocks go before the preferences they point to,
  // and those before the sandbox.
  PrefsSandbox mSandbox;
  TPrefs mPrefs{true};
  RState mState;
};

TEST_F(StateTest, LookupsFindTheFirstBlockOfTheKeyAndOnlyOfTheKindAskedFor) {
  RIntBlock* first = mState.AdoptBlock(std::make_unique<RIntBlock>("kx_levelsbeat", 1, &mPrefs));
  mState.AdoptBlock(std::make_unique<RIntBlock>("kx_levelsbeat", 2, &mPrefs));
  mState.AdoptBlock(std::make_unique<RStringBlock>("kx_portalkey", "", &mPrefs));
  mState.AdoptBlock(std::make_unique<VBinaryBlock>("kx_dishes", 75, 0, &mPrefs));
  // An empty pointer is handed in too, so the lookups below must cope with that.
  mState.AdoptBlock(std::unique_ptr<RBoolBlock>());

  EXPECT_EQ(mState.GetBlock("kx_levelsbeat"), first);
  EXPECT_EQ(mState.GetIntBlock("kx_levelsbeat"), first);
  EXPECT_EQ(mState.GetBlock("KX_LEVELSBEAT"), nullptr);
  EXPECT_EQ(mState.GetIntBlock("kx_missing"), nullptr);
  EXPECT_NE(mState.GetStringBlock("kx_portalkey"), nullptr);
  EXPECT_NE(mState.GetBinaryBlock("kx_dishes"), nullptr);
  // Asking for another kind finds nothing rather than a block of the wrong type.
  EXPECT_EQ(mState.GetBoolBlock("kx_levelsbeat"), nullptr);
  EXPECT_EQ(mState.GetIntBlock("kx_dishes"), nullptr);
  EXPECT_EQ(mState.GetBinaryBlock("kx_portalkey"), nullptr);
}

TEST_F(StateTest, LoadResetsThenReadsAndResetCanSaveEveryBlock) {
  mPrefs.SetInt("kx_numstars", 40, 0, false);
  mPrefs.SetInt("kx_seendztutorial", 1, 0, true);
  RIntBlock* stars = mState.AdoptBlock(std::make_unique<RIntBlock>("kx_numstars", 0, &mPrefs));
  RIntBlock* levels = mState.AdoptBlock(std::make_unique<RIntBlock>("kx_levelsbeat", 0, &mPrefs));
  RBoolBlock* seen = mState.AdoptBlock(std::make_unique<RBoolBlock>("kx_seendztutorial", false, &mPrefs));
  VBinaryBlock* powerups = mState.AdoptBlock(std::make_unique<VBinaryBlock>("kx_powerups", 3, 0, &mPrefs));
  // Nothing is stored for this key, so loading must replace the 9 with the default 0.
  levels->SetValue(9);
  mState.LoadBlocks();
  EXPECT_EQ(stars->GetValue(), 40);
  EXPECT_EQ(levels->GetValue(), 0);
  EXPECT_TRUE(seen->GetValue());

  powerups->Set(4, 0, 3);
  levels->SetValue(2);
  mState.SaveBlocks();
  TPrefs saved(false);
  EXPECT_EQ(saved.GetInt("kx_levelsbeat", -1, 0), 2);
  EXPECT_EQ(saved.GetBinary("kx_powerups", nullptr, 0, 0), 3);

  // Without saving, the reset leaves the stored 40 alone; with it, the default 0 replaces it.
  mState.ResetBlocks(false);
  EXPECT_EQ(TPrefs(false).GetInt("kx_numstars", -1, 0), 40);
  mState.ResetBlocks(true);
  TPrefs reset(false);
  EXPECT_EQ(reset.GetInt("kx_numstars", -1, 0), 0);
  EXPECT_EQ(reset.GetInt("kx_seendztutorial", -1, 0), 0);
  // The bytes start as ones, so a sum of 0 shows that the read changed the buffer.
  char bytes[3] = {1, 1, 1};
  EXPECT_EQ(reset.GetBinary("kx_powerups", bytes, sizeof bytes, 0), 0);
  EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], 0);
}

}  // namespace
