// The key of the preference files: files of which not one record deciphers under the configured key were
// written under another one, or are damaged throughout. Nothing is read from them, nothing is written over
// them, and the right key reads every player again. Where the slots' checks show the files whole, the
// game's key (never changed) is what is wrong; where nothing shows it, either may be.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/littleendian.h"
#include "prefs/prefs.h"
#include "prefsfixture.h"
#include "support/documents.h"

namespace {

const char kOtherKey[] = "zzqcAgZVjAAA";
const char* const kNames[] = {"Ada", "Bo", "Cy"};

class PrefsKeyTest : public PrefsTest {
 protected:
  // Three players, saved under the key in a folder of their own: the file and its backup.
  void WriteThreePlayers(const str& key) {
    SetFiles("", "");
    TPlatform::SetConfig(TPlatform::kEncryptionKey, key);
    TPrefs prefs(true);
    prefs.SetInt("curuser", 2, -1, false);
    for (int user = 0; user < 3; ++user) prefs.SetStr("name", kNames[user], user, false);
    ASSERT_TRUE(prefs.Save());
    TPlatform::SetConfig(TPlatform::kEncryptionKey, mKey);
  }

  void ExpectThreePlayers(const str& key) {
    TPlatform::SetConfig(TPlatform::kEncryptionKey, key);
    const TPrefs prefs(false);
    EXPECT_FALSE(prefs.WasDamaged());
    ASSERT_EQ(prefs.GetNumUsers(), 3);
    for (int user = 0; user < 3; ++user) EXPECT_STREQ(prefs.GetStr("name", "", user).c_str(), kNames[user]);
    TPlatform::SetConfig(TPlatform::kEncryptionKey, mKey);
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mUser.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  void SetFiles(const std::string& file, const std::string& backup) {
    for (const char* name : {"prefs.dat", "prefs.dat.bak"}) std::remove((mUser.path() + "/" + name).c_str());
    if (!file.empty()) WriteUserFile("prefs.dat", file);
    if (!backup.empty()) WriteUserFile("prefs.dat.bak", backup);
  }
};

using ESavedFiles = TPrefs::ESavedFiles;

TEST_F(PrefsKeyTest, FilesWrittenUnderAnotherKeyAreLeftAsTheyAre) {
  WriteThreePlayers(kOtherKey);
  const std::string file = FileBytes(), backup = BackupBytes();
  const std::string legacy = MakeLegacyPrefsFile(kOtherKey,
                                                 "<install hminstallkey=\"unknown\"><global/>"
                                                 "<p name=\"Ada\"/><p name=\"Bo\"/><p name=\"Cy\"/>"
                                                 "</install>");
  const struct {
    const char* what;
    std::string file, backup;
    ESavedFiles state;
    const char* told;
  } cases[] = {
      {"the file and its backup", file, backup, ESavedFiles::kUnderAnotherKey, "written under another"},
      {"the file alone", file, "", ESavedFiles::kUnderAnotherKey, "written under another"},
      {"the backup alone", "", backup, ESavedFiles::kUnderAnotherKey, "written under another"},
      // Nothing in a legacy file shows it whole without the key.
      {"a legacy file", legacy, "", ESavedFiles::kUnreadable, "either the key or the files are damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetFiles(c.file, c.backup);
    const std::set<std::string> before = Files();
    testing::internal::CaptureStderr();
    EXPECT_EQ(TPrefs::CheckSavedFiles(), c.state);
    {
      TPrefs prefs(true);
      EXPECT_TRUE(prefs.KeyReadsNothing());
      EXPECT_FALSE(prefs.WasDamaged());
      EXPECT_EQ(prefs.GetNumUsers(), 0);
      EXPECT_FALSE(prefs.SetStr("name", "Dee", 0, true));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.told), std::string::npos) << log;
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(FileBytes(), c.file);
    EXPECT_EQ(BackupBytes(), c.backup);
  }
  SetFiles(file, backup);
  ExpectThreePlayers(kOtherKey);
}

// Saves the key reads nothing of, and that nothing shows whole: every enciphered record damaged and no
// whole backup, or a legacy file damaged in its first block or cut short. Either the key or the saves may
// be damaged: nothing is read, nothing written.
TEST_F(PrefsKeyTest, SavesTheKeyReadsNothingOfAreLeftAsTheyAreWhicheverIsDamaged) {
  WriteThreePlayers(mKey);
  std::string everyRecord = FileBytes();
  for (size_t at = 0; at < everyRecord.size(); at += 8 + hmReadU32LE(everyRecord.data() + at + 4))
    if (everyRecord.compare(at, 4, "USER") != 0) everyRecord[at + 8] ^= 0x40;
  const std::string legacy = MakeLegacyPrefsFile(mKey.c_str(),
                                                 "<install hminstallkey=\"unknown\"><global/>"
                                                 "<p name=\"Ada\"/><p name=\"Bo\"/><p name=\"Cy\"/>"
                                                 "</install>");
  const size_t data = legacy.find("data=\"") + 6;
  std::string firstBlock = legacy;
  firstBlock[data + 2] = firstBlock[data + 2] == 'A' ? 'B' : 'A';
  std::string cut = legacy;
  cut.erase(data + 24, legacy.find('"', data) - data - 24);
  const struct {
    const char* what;
    std::string file, backup;
  } cases[] = {
      {"every record of the file damaged", everyRecord, ""},
      {"every record of the file and its backup damaged", everyRecord, everyRecord},
      {"a legacy file damaged in its first block", firstBlock, ""},
      {"a legacy file cut short", cut, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetFiles(c.file, c.backup);
    const std::set<std::string> before = Files();
    testing::internal::CaptureStderr();
    EXPECT_EQ(TPrefs::CheckSavedFiles(), ESavedFiles::kUnreadable);
    {
      TPrefs prefs(true);
      EXPECT_TRUE(prefs.KeyReadsNothing());
      EXPECT_EQ(prefs.GetNumUsers(), 0);
      EXPECT_FALSE(prefs.SetStr("name", "Dee", 0, true));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("either the key or the files are damaged"), std::string::npos) << log;
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(FileBytes(), c.file);
    EXPECT_EQ(BackupBytes(), c.backup);
  }
}

// A legacy file whose first block deciphers is read as far as it can be and kept beside: the game starts.
TEST_F(PrefsKeyTest, ALegacyFileDamagedAfterItsFirstBlockIsKeptBesideAndTheStoreStarts) {
  const std::string legacy = MakeLegacyPrefsFile(mKey.c_str(),
                                                 "<install hminstallkey=\"unknown\"><global/>"
                                                 "<p name=\"Ada\"/><p name=\"Bo\"/><p name=\"Cy\"/>"
                                                 "</install>");
  std::string damaged = legacy;
  const size_t data = legacy.find("data=\"") + 6;
  damaged[data + 20] = damaged[data + 20] == 'A' ? 'B' : 'A';
  SetFiles(damaged, "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(TPrefs::CheckSavedFiles(), ESavedFiles::kReadable);
  {
    TPrefs prefs(true);
    EXPECT_FALSE(prefs.KeyReadsNothing());
    EXPECT_TRUE(prefs.WasDamaged());
    EXPECT_TRUE(prefs.SetStr("name", "Dee", 0, true));
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(DamagedBytes(), damaged);
  EXPECT_EQ(Files(), (std::set<std::string>{"prefs.dat", "prefs.dat.bak", "prefs.dat.damaged"}));
}

// A key that deciphers some record is the key: what it cannot read is damage. Files without one sound
// enciphered record tell nothing of the key.
TEST_F(PrefsKeyTest, AKeyThatDeciphersSomeRecordReadsTheFiles) {
  WriteThreePlayers(mKey);
  const std::string good = FileBytes();
  // Every enciphered record damaged but the last one.
  std::string onlyLastReads = good;
  std::vector<size_t> sealed;
  for (size_t at = 0; at < good.size(); at += 8 + hmReadU32LE(good.data() + at + 4))
    if (good.compare(at, 4, "USER") != 0) sealed.push_back(at);
  for (size_t i = 0; i + 1 < sealed.size(); ++i) onlyLastReads[sealed[i] + 8] ^= 0x40;
  WriteThreePlayers(kOtherKey);
  const std::string foreign = FileBytes();
  const struct {
    const char* what;
    std::string file, backup;
  } cases[] = {
      {"one record of the file deciphers", onlyLastReads, ""},
      {"the backup deciphers", foreign, good},
      {"zero bytes", std::string(good.size(), '\0'), ""},
      {"an empty file", "", std::string()},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetFiles(c.file, c.backup);
    if (c.file.empty()) WriteUserFile("prefs.dat", "");
    EXPECT_EQ(TPrefs::CheckSavedFiles(), ESavedFiles::kReadable);
    TPrefs prefs(false);
    EXPECT_FALSE(prefs.KeyReadsNothing());
    EXPECT_TRUE(prefs.WasDamaged());
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
