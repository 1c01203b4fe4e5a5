/*
 * Checks how integer, flag, text and binary blocks move a value between memory and a TPrefs store.
 * A block takes a key, a default and a store, and it picks up the current player when it is built.
 * Load then fills it from that player's entry, and Save writes it back there. The fixture opens
 * its store in a sandbox and makes player 0 current, so a test that needs another player has to
 * switch before it builds the block. Checks on saved data mostly go through a second TPrefs opened
 * for the purpose, which shows what reached the file and not just what mPrefs holds in memory.
 */
#include "toolkit/state/block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prefs/prefs.h"
#include "support/prefssandbox.h"
#include "support/tempdir.h"
#include "toolkit/state/binaryblock.h"

namespace {

// A store of two players, the first of them current.
class BlockTest : public testing::Test {
 protected:
  BlockTest() {
    mPrefs.SetStr("name", "Ada", 0, false);
    mPrefs.SetStr("name", "Bo", 1, false);
    SetCurrentUser(0);
  }

  void SetCurrentUser(int user) { mPrefs.SetInt(RBlock::kCurrentUserKey, user, -1, true); }
  std::string FileBytes() const { return ReadWholeFile(mSandbox.User("prefs.dat")); }
  // The bytes of a binary value as the file holds it.
  std::vector<char> StoredBytes(const char* key, int user) const {
    // The first call passes no buffer and only asks for the length, and the second fills a vector
    // of that size. A length of zero or less gives an empty vector.
    TPrefs stored(false);
    const int size = stored.GetBinary(key, nullptr, 0, user);
    std::vector<char> bytes(size > 0 ? size : 0);
    stored.GetBinary(key, bytes.data(), bytes.size(), user);
    return bytes;
  }

  // Members are built in the order they are declared, so the sandbox must stand before mPrefs: it
  // is there when the store opens and is destroyed after it.
  PrefsSandbox mSandbox;
  TPrefs mPrefs{true};
};

TEST_F(BlockTest, AnIntegerIsStoredForThePlayerItWasLoadedFor) {
  RIntBlock stars("kx_numstars", 0, &mPrefs);
  stars.Load();
  EXPECT_EQ(stars.GetValue(), 0);
  stars.SetValue(12);
  stars.Save();
  // The fallback of -1 tells a missing value from a stored 0.
  EXPECT_EQ(TPrefs(false).GetInt("kx_numstars", -1, 0), 12);

  RIntBlock again("kx_numstars", 0, &mPrefs);
  again.Load();
  EXPECT_EQ(again.GetValue(), 12);

  // The first block keeps its player when another becomes current.
  SetCurrentUser(1);
  RIntBlock other("kx_numstars", 0, &mPrefs);
  other.Load();
  EXPECT_EQ(other.GetValue(), 0);
  stars.SetValue(13);
  stars.Save();
  EXPECT_EQ(TPrefs(false).GetInt("kx_numstars", -1, 0), 13);
  // Had the block looked up the current player again on Save, the 13 would have landed here, under
  // player 1.
  EXPECT_EQ(TPrefs(false).GetInt("kx_numstars", -1, 1), -1);
}

TEST_F(BlockTest, AFlagIsTrueOnlyForAStoredOne) {
  struct Case {
    const char* stored;  // null: no value
    bool defaultValue;
    bool expected;
  };
  for (const Case& c : {Case{"1", false, true}, Case{"2", true, false}, Case{"0", true, false},
                        Case{"-1", true, false}, Case{nullptr, true, true}, Case{nullptr, false, false}}) {
    // Each case opens its own store on the file the fixture wrote. The value set below with false
    // does not reach that file, so the two null cases at the end really find nothing.
    TPrefs prefs(true);
    if (c.stored) prefs.SetStr("kx_seenkptutorial", c.stored, 0, false);
    RBoolBlock seen("kx_seenkptutorial", c.defaultValue, &prefs);
    // Starting from the opposite value means that a Load which did nothing would fail the case.
    seen.SetValue(!c.expected);
    seen.Load();
    EXPECT_EQ(seen.GetValue(), c.expected) << (c.stored ? c.stored : "missing");
  }
  RBoolBlock cheater("kx_ischeater", false, &mPrefs);
  cheater.SetValue(true);
  cheater.Save();
  EXPECT_EQ(TPrefs(false).GetStr("kx_ischeater", "", 0), str("1"));
}

TEST_F(BlockTest, TextRoundTripAndReset) {
  RStringBlock tag("kx_portalkey", "none", &mPrefs);
  tag.Load();
  EXPECT_EQ(tag.GetValue(), str("none"));
  tag.SetValue("O'Neil \"x\" \\ y");
  tag.Save();
  RStringBlock again("kx_portalkey", "none", &mPrefs);
  again.Load();
  EXPECT_EQ(again.GetValue(), str("O'Neil \"x\" \\ y"));
  again.Reset();
  EXPECT_EQ(again.GetValue(), str("none"));
}

TEST_F(BlockTest, WithoutAPlayerOrAStoreNothingIsReadOrWritten) {
  // Player 0 owns a 5, so a block that fell back to the first player would load 5 and not its
  // default of 0.
  mPrefs.SetInt("kx_levelsbeat", 5, 0, true);
  // A damaged or edited file may name a player who does not exist.
  for (int current : {-1, 2, 9, -5}) {
    SetCurrentUser(current);
    // Taken after SetCurrentUser, which changes the file itself; from here on only the block could
    // alter it.
    const std::string before = FileBytes();
    RIntBlock levels("kx_levelsbeat", 0, &mPrefs);
    EXPECT_EQ(levels.GetUserIndex(), -1) << current;
    levels.Load();
    EXPECT_EQ(levels.GetValue(), 0);
    levels.SetValue(3);
    levels.Save();
    EXPECT_EQ(FileBytes(), before) << current;
    // Index 2 is the next free one, so a Save that went through could have added a third player.
    EXPECT_EQ(mPrefs.GetNumUsers(), 2);
  }
  SetCurrentUser(0);
  RIntBlock detached("kx_levelsbeat", 1, nullptr);
  detached.Load();
  EXPECT_EQ(detached.GetValue(), 1);
  EXPECT_FALSE(detached.Store());
}

TEST_F(BlockTest, BinaryBlockTakesTheStoredLengthAndStaysInsideIt) {
  const std::vector<char> stored(21, 1);
  mPrefs.SetBinary("kx_dishes", stored.data(), stored.size(), 0, true);
  VBinaryBlock dishes("kx_dishes", 75, 0, &mPrefs);
  EXPECT_EQ(dishes.GetSize(), 75);
  dishes.Load();
  EXPECT_EQ(dishes.GetSize(), 21);
  EXPECT_EQ(dishes.Get(20), 1);
  // Past the stored bytes reads give the default byte, and writes grow the row.
  EXPECT_EQ(dishes.Get(21), 0);
  EXPECT_EQ(dishes.Get(74), 0);
  EXPECT_EQ(dishes.Get(-1), 0);
  // The arguments are value, first index and count: one byte at index 60 makes the row 60 + 1 = 61
  // long, and the gap from 21 to 59 takes the default byte.
  dishes.Set(1, 60, 1);
  EXPECT_EQ(dishes.GetSize(), 61);
  EXPECT_EQ(dishes.Get(20), 1);
  EXPECT_EQ(dishes.Get(40), 0);
  EXPECT_EQ(dishes.Get(60), 1);
  dishes.Save();
  // 21 ones, 39 zeros and a final one: Save writes the current length of 61, not the 75 given at
  // construction.
  std::vector<char> expected(61, 0);
  std::fill_n(expected.begin(), 21, 1);
  expected[60] = 1;
  EXPECT_EQ(StoredBytes("kx_dishes", 0), expected);

  dishes.Reset();
  EXPECT_EQ(dishes.GetSize(), 75);
  for (int i = 0; i < 75; ++i) EXPECT_EQ(dishes.Get(i), 0) << i;
}

TEST_F(BlockTest, BinaryBlockResizeKeepsTheSharedBytes) {
  VBinaryBlock unique("kx_a_unique", 75, 0, nullptr);
  for (int i = 0; i < 75; ++i) unique.Set(static_cast<char>(i), i, 1);
  unique.Resize(21);
  EXPECT_EQ(unique.GetSize(), 21);
  EXPECT_EQ(unique.Get(20), 20);
  unique.Resize(75);
  EXPECT_EQ(unique.GetSize(), 75);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(unique.Get(i), i);
  unique.Resize(0);
  EXPECT_EQ(unique.GetSize(), 0);
  // Ranges outside the row's possible indexes change nothing.
  unique.Set(1, -1, 2);
  unique.Set(1, 2, -1);
  // The end of this range, 0x7FFFFFF0 + 0x20, is larger than an int can hold, so the range must be
  // refused without growing the row.
  unique.Set(1, 0x7FFFFFF0, 0x20);
  EXPECT_EQ(unique.GetSize(), 0);
}

TEST_F(BlockTest, AMissingOrEmptyStoredRowResetsTheBinaryBlock) {
  mPrefs.SetBinary("kx_powerups", "", 0, 0, true);
  for (const char* key : {"kx_powerups", "kx_absent"}) {
    VBinaryBlock powerups(key, 3, 2, &mPrefs);
    // Shrinking first shows that Load restores both the default length of 3 and the default byte
    // of 2, even when it finds no bytes.
    powerups.Resize(1);
    powerups.Load();
    EXPECT_EQ(powerups.GetSize(), 3) << key;
    EXPECT_EQ(powerups.Get(2), 2) << key;
  }
}

}  // namespace
