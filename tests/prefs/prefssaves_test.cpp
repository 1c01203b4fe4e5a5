// Saves held while a batch is open (the event loop keeps one through each of its passes).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "prefs/prefs.h"
#include "prefsfixture.h"

namespace {

// A setting saved again and again within a batch is written once, as the batch closes, and is on disk
// then; a batch inside it closes nothing. Outside a batch each save is made at once.
TEST_F(PrefsTest, ABurstOfSavesInABatchIsWrittenOnceAsItCloses) {
  TPrefs prefs(true);
  int writes = 0, failures = 0;
  prefs.SetSaveObserver([&](bool written) { ++(written ? writes : failures); });
  {
    const TPrefs::TSaveBatch pass;
    for (int volume = 1; volume <= 1000; ++volume) {
      EXPECT_TRUE(prefs.SetInt("musiclevel", volume, 0, true));
      EXPECT_TRUE(prefs.SetStr("name", "Ada", 0, true));
      EXPECT_TRUE(prefs.Save());
    }
    {
      const TPrefs::TSaveBatch inner;
      prefs.SetInt("curuser", 0, -1, true);
    }
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(FileBytes(), "");
    EXPECT_TRUE(prefs.HasUnsavedValues());
  }
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(prefs.HasUnsavedValues());
  EXPECT_NE(FileBytes(), "");
  EXPECT_EQ(BackupBytes(), FileBytes());
  {
    const TPrefs onDisk(false);
    EXPECT_EQ(onDisk.GetInt("musiclevel", 0, 0), 1000);
    EXPECT_STREQ(onDisk.GetStr("name", "", 0).c_str(), "Ada");
    EXPECT_EQ(onDisk.GetInt("curuser", -1, -1), 0);
  }

  prefs.SetInt("musiclevel", 7, 0, true);
  prefs.SetInt("musiclevel", 8, 0, true);
  EXPECT_EQ(writes, 3);
}

// A held save goes out before any store reads the file back, and with its store when that goes first.
TEST_F(PrefsTest, AHeldSaveGoesOutBeforeTheFileIsReadAndWithItsStore) {
  const TPrefs::TSaveBatch pass;
  auto prefs = std::make_unique<TPrefs>(true);
  prefs->SetInt("curuser", 3, -1, true);
  EXPECT_EQ(FileBytes(), "");
  EXPECT_EQ(TPrefs(false).GetInt("curuser", -1, -1), 3);

  prefs->SetInt("curuser", 4, -1, true);
  const std::string before = FileBytes();
  EXPECT_EQ(TPrefs::CheckSavedFiles(), TPrefs::ESavedFiles::kReadable);
  EXPECT_NE(FileBytes(), before);

  prefs->SetInt("curuser", 5, -1, true);
  prefs.reset();
  EXPECT_EQ(TPrefs(false).GetInt("curuser", -1, -1), 5);
}

// A held save that fails is told once, as the batch closes, however often it was asked; what it held
// goes out with the next save.
TEST_F(PrefsTest, AHeldSaveThatFailsIsToldOnceAndWhatItHeldGoesOutWithTheNext) {
  TPrefs prefs(true);
  std::vector<bool> told;
  prefs.SetSaveObserver([&](bool written) { told.push_back(written); });
  mUser.Write("blocker", "a file where the folder would be");
  TFile::ShutDownFileSystem();
  TFile::mUserDir = (mUser.path() + "/blocker/folder").c_str();
  {
    const TPrefs::TSaveBatch pass;
    for (int level = 0; level < 100; ++level) prefs.SetInt("soundlevel", level, 0, true);
  }
  EXPECT_EQ(told, std::vector<bool>{false});
  EXPECT_TRUE(prefs.HasUnsavedValues());

  TFile::ShutDownFileSystem();
  TFile::mUserDir = mUser.path().c_str();
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
  EXPECT_EQ(TPrefs(false).GetInt("soundlevel", -1, 0), 99);
}

// What a batch holds goes out when asked before the batch closes (as a frame is about to be drawn), once
// for all the saves held; the batch then writes only what is asked after.
TEST_F(PrefsTest, HeldSavesGoOutOnceWhenWrittenBeforeTheBatchCloses) {
  TPrefs prefs(true);
  int writes = 0;
  prefs.SetSaveObserver([&](bool written) { writes += written ? 1 : 1000; });
  {
    const TPrefs::TSaveBatch pass;
    for (int level = 1; level <= 1000; ++level) prefs.SetInt("soundlevel", level, 0, true);
    TPrefs::WriteHeldSaves();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(prefs.HasUnsavedValues());
    EXPECT_EQ(SavesMade(FileBytes()), 1u);
    TPrefs::WriteHeldSaves();
    EXPECT_EQ(writes, 1) << "nothing held";
    prefs.SetInt("soundlevel", 1001, 0, true);
    EXPECT_EQ(writes, 1);
  }
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(TPrefs(false).GetInt("soundlevel", -1, 0), 1001);
}

}  // namespace
