// Damage to a preference file written by the store: every change is told, nothing reaches another
// player, and what a damaged file loses comes back from the backup.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/littleendian.h"
#include "prefs/prefs.h"
#include "prefsfixture.h"

namespace {

using ERestored = TPrefs::ERestored;

const char* const kKeys[] = {"chosenlanguage", "curuser",       "efigs_language", "kx_achievements",
                             "kx_dishes",      "kx_levelsbeat", "kx_numstars",    "name"};
constexpr int kPlayers = 3;

// The global values and three players with progress, every value its own.
void FillThreePlayers(TPrefs& prefs) {
  prefs.SetInt("curuser", 1, -1, false);
  prefs.SetInt("chosenlanguage", 1, -1, false);
  const char* const names[] = {"Ada", "Bo", "Cyrille"};
  const char* const languages[] = {"en", "fr", "de"};
  for (int user = 0; user < kPlayers; ++user) {
    prefs.SetStr("name", names[user], user, false);
    prefs.SetInt("kx_numstars", 380 + 111 * user, user, false);
    prefs.SetInt("kx_levelsbeat", 4 + 7 * user, user, false);
    prefs.SetStr("efigs_language", languages[user], user, false);
    for (const auto& [key, size] : {std::pair("kx_dishes", 20), std::pair("kx_achievements", 21)}) {
      std::string bytes(size, '\0');
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + user + size) % 3 == 0);
      bytes[0] = static_cast<char>(user + size);
      prefs.SetBinary(key, bytes.data(), static_cast<unsigned>(bytes.size()), user, false);
    }
  }
}

using TValues = std::map<std::string, std::string>;

// The values of the keys above that the user (-1: the global slot) has.
TValues ValuesOf(const TPrefs& prefs, int user) {
  TValues values;
  for (const char* key : kKeys) {
    const int size = prefs.GetBinary(key, nullptr, 0, user);
    if (size < 0 || (size == 0 && user + 1 > prefs.GetNumUsers())) continue;
    std::string value(static_cast<size_t>(size), '\0');
    prefs.GetBinary(key, value.data(), static_cast<unsigned>(size), user);
    values[key] = value;
  }
  return values;
}

// Which slot (-1 global, 0 and up the players) each byte of a sound file belongs to; -2 for the head
// and the section records.
std::vector<int> OwnersOfBytes(const std::string& file) {
  std::vector<int> owners;
  int owner = -2;
  for (size_t offset = 0; offset < file.size();) {
    const uint32_t length = hmReadU32LE(file.data() + offset + 4);
    if (file.compare(offset, 4, "IKEY") == 0) owner = -2;
    if (file.compare(offset, 4, "USER") == 0) owner = hmReadU16LE(file.data() + offset + 8) - 1;
    owners.insert(owners.end(), 8 + length, owner);
    offset += 8 + length;
  }
  return owners;
}

// Where each record (chunk) of a sound file starts.
std::vector<size_t> RecordStarts(const std::string& file) {
  std::vector<size_t> starts;
  for (size_t offset = 0; offset < file.size(); offset += 8 + hmReadU32LE(file.data() + offset + 4))
    starts.push_back(offset);
  return starts;
}

class PrefsDamageTest : public PrefsTest {
 protected:
  std::string BackupPath() const { return mUser.path() + "/prefs.dat.bak"; }

  // Writes the three players; the file and its backup are the same.
  std::string WriteThreePlayers() {
    TPrefs prefs(true);
    FillThreePlayers(prefs);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(BackupBytes(), FileBytes());
    for (int user = -1; user < kPlayers; ++user) mOriginal[user] = ValuesOf(prefs, user);
    return FileBytes();
  }

  void ExpectOriginal(const TPrefs& prefs) {
    ASSERT_EQ(prefs.GetNumUsers(), kPlayers);
    for (int user = -1; user < kPlayers; ++user) EXPECT_EQ(ValuesOf(prefs, user), mOriginal[user]) << user;
  }

  // The slot's value of the key as written, if it had one.
  std::optional<std::string> Original(int user, const std::string& key) const {
    const TValues& values = mOriginal.at(user);
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
  }

  // Read without a backup: the damage is told, every slot the damage is not in (a slot for which
  // inDamage is false) comes back whole, and a damaged slot keeps only its own values (some may be lost,
  // a garbled one is still its own).
  void ExpectEachSlotKeepsItsOwn(const std::function<bool(int)>& inDamage) {
    std::remove(BackupPath().c_str());
    TPrefs prefs(false);
    ASSERT_TRUE(prefs.WasDamaged());
    const std::vector<ERestored>& restored = prefs.GetRestored();  // slots past its end are lost
    for (int user = -1; user < kPlayers; ++user) {
      const TValues values = ValuesOf(prefs, user);
      if (size_t(user + 1) < restored.size() && restored[size_t(user + 1)] == ERestored::kIntact) {
        EXPECT_EQ(values, mOriginal[user]) << user;
        continue;
      }
      ASSERT_TRUE(inDamage(user)) << "a slot the damage is not in is damaged: " << user;
      for (const auto& [key, value] : values) {
        if (value.empty()) continue;  // what a slot without the key reads
        ASSERT_TRUE(Original(user, key)) << key;
        for (int other = -1; other < kPlayers; ++other) {
          if (other == user || Original(other, key) == Original(user, key)) continue;
          EXPECT_NE(value, Original(other, key)) << key << " of slot " << other << " reached slot " << user;
        }
      }
    }
  }

  std::map<int, TValues> mOriginal;
};

// One bit flipped at a time, at every bit of a small file of three players. Without a backup the store
// tells the damage and only the slot the flip is in may lose values, never to another slot. With the
// backup everything comes back.
TEST_F(PrefsDamageTest, EveryBitFlippedIsToldAndReachesNoOtherPlayer) {
  const std::string good = WriteThreePlayers();
  const std::vector<int> owners = OwnersOfBytes(good);
  ASSERT_EQ(owners.size(), good.size());
  testing::internal::CaptureStderr();
  for (size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << bit << " of slot " << owners[at]);
      std::string damaged = good;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      WriteFile(damaged);
      ExpectEachSlotKeepsItsOwn([&](int user) { return user == owners[at]; });
      WriteUserFile("prefs.dat.bak", good);
      TPrefs prefs(false);
      ASSERT_TRUE(prefs.WasDamaged());
      ExpectOriginal(prefs);
    }
  }
  testing::internal::GetCapturedStderr();
}

// Kinds of damage to a file of three players with progress, each copy with the slots it touches: cut at
// every length with the whole backup beside, nothing is lost; 512 zero bytes at every 8th offset, or two
// bits flipped within 8 bytes, without a backup, every slot keeps its own values and none reaches
// another player's.
TEST_F(PrefsDamageTest, EveryKindOfDamageIsToldAndNoValueReachesAnotherPlayer) {
  const std::string good = WriteThreePlayers();
  const std::vector<int> owners = OwnersOfBytes(good);
  using TCopy = std::pair<std::string, std::set<int>>;  // the damaged bytes, the slots they touch
  const auto touched = [&](size_t from, size_t to) {
    return std::set<int>(owners.begin() + std::ptrdiff_t(from), owners.begin() + std::ptrdiff_t(to));
  };
  std::mt19937 random(47);
  const struct {
    const char* what;
    bool withBackup;
    std::function<std::vector<TCopy>()> copies;
  } kinds[] = {
      {"cut at every length", true,
       [&] {
         std::vector<TCopy> copies;
         for (size_t size = 1; size < good.size(); ++size)
           copies.emplace_back(good.substr(0, size), touched(size, good.size()));
         return copies;
       }},
      {"512 zero bytes at every 8th offset", false,
       [&] {
         std::vector<TCopy> copies;
         for (size_t at = 0; at < good.size(); at += 8) {
           const size_t end = std::min(good.size(), at + 512);
           copies.emplace_back(good.substr(0, at) + std::string(end - at, '\0') + good.substr(end),
                               touched(at, end));
         }
         return copies;
       }},
      {"two bits within 8 bytes", false,
       [&] {
         std::vector<TCopy> copies;
         for (int pair = 0; pair < 1500; ++pair) {
           const size_t first = random() % good.size();
           const size_t second = std::min(good.size() - 1, first + random() % 8);
           std::string bytes = good;
           bytes[first] = static_cast<char>(bytes[first] ^ (1 << random() % 8));
           bytes[second] = static_cast<char>(bytes[second] ^ (1 << random() % 8));
           copies.emplace_back(bytes, touched(first, second + 1));
         }
         return copies;
       }},
  };
  testing::internal::CaptureStderr();
  for (const auto& kind : kinds) {
    for (const auto& [bytes, slots] : kind.copies()) {
      if (bytes == good) continue;
      SCOPED_TRACE(testing::Message()
                   << kind.what << ": copy of " << bytes.size() << " bytes, first change at "
                   << std::mismatch(bytes.begin(), bytes.end(), good.begin()).first - bytes.begin());
      WriteFile(bytes);
      if (!kind.withBackup) {
        ExpectEachSlotKeepsItsOwn([&](int user) { return slots.count(user) > 0; });
        continue;
      }
      WriteUserFile("prefs.dat.bak", good);
      TPrefs prefs(false);
      ASSERT_TRUE(prefs.WasDamaged());
      ExpectOriginal(prefs);
    }
  }
  testing::internal::GetCapturedStderr();
}

// A file cut short at each record's start (where the file without checks read as whole, the slots
// after the cut gone): the damage is told, the slots wholly before the cut come back whole, and the backup
// gives back the rest.
TEST_F(PrefsDamageTest, AFileCutAtARecordsStartIsToldAndTheBackupGivesBackTheRest) {
  const std::string good = WriteThreePlayers();
  const std::vector<int> owners = OwnersOfBytes(good);
  testing::internal::CaptureStderr();
  for (const size_t cut : RecordStarts(good)) {
    if (cut == 0) continue;
    SCOPED_TRACE(testing::Message() << "cut at byte " << cut << ", in slot " << owners[cut]);
    WriteFile(good.substr(0, cut));
    // The slots whose records all lie before the cut: those before the cut's own.
    const int firstCutSlot = owners[cut] == -2 ? owners[cut - 1] + 1 : owners[cut];
    ExpectEachSlotKeepsItsOwn([&](int user) { return user >= firstCutSlot; });
    WriteUserFile("prefs.dat.bak", good);
    TPrefs prefs(false);
    ASSERT_TRUE(prefs.WasDamaged());
    ExpectOriginal(prefs);
  }
  testing::internal::GetCapturedStderr();
}

// The backup is written with every save and never from a damaged file: a file damaged three times comes
// back whole each time. Every damaged file is kept beside, none over one kept before, and bytes kept
// already are not kept again.
TEST_F(PrefsDamageTest, TheBackupOutlivesDamagedFilesAndEachIsKept) {
  const std::string good = WriteThreePlayers();
  testing::internal::CaptureStderr();
  std::string flipped = good;
  flipped[good.size() - 20] ^= 0x10;  // in the last player's values
  const std::string cut = good.substr(0, good.size() / 2);
  for (const std::string* damaged : {&std::as_const(flipped), &cut, &std::as_const(flipped)}) {
    WriteFile(*damaged);
    {
      TPrefs prefs(true);
      EXPECT_TRUE(prefs.WasDamaged());
      ExpectOriginal(prefs);
    }
    EXPECT_EQ(BackupBytes(), FileBytes());
    TPrefs prefs(false);
    EXPECT_FALSE(prefs.WasDamaged());
    ExpectOriginal(prefs);
  }
  EXPECT_EQ(DamagedBytes(), flipped);
  EXPECT_EQ(ReadWholeFile(mUser.path() + "/prefs.dat.damaged.2"), cut);
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(mUser.path()))
    files.insert(entry.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"prefs.dat", "prefs.dat.bak", "prefs.dat.damaged",
                                          "prefs.dat.damaged.2"}));
  // A store that may not save leaves both the damaged file and the backup as they are.
  WriteFile(flipped);
  const std::string backup = BackupBytes();
  {
    TPrefs prefs(false);
    ExpectOriginal(prefs);
  }
  EXPECT_EQ(FileBytes(), flipped);
  EXPECT_EQ(BackupBytes(), backup);
  testing::internal::GetCapturedStderr();
}

TEST_F(PrefsDamageTest, WhatEachSlotCameBackFrom) {
  const std::string good = WriteThreePlayers();
  const std::vector<int> owners = OwnersOfBytes(good);
  const auto firstByteOf = [&](int user) {
    return static_cast<size_t>(std::find(owners.begin(), owners.end(), user) - owners.begin());
  };
  testing::internal::CaptureStderr();
  // The first player's values damaged: the backup gives them back, the others are whole in the file.
  std::string damaged = good;
  damaged[firstByteOf(1) - 3] ^= 0x01;
  WriteFile(damaged);
  {
    TPrefs prefs(false);
    const std::vector<ERestored> expected = {ERestored::kIntact, ERestored::kFromBackup, ERestored::kIntact,
                                             ERestored::kIntact};
    EXPECT_EQ(prefs.GetRestored(), expected);
    ExpectOriginal(prefs);
  }
  // No file: everything comes from the backup.
  std::remove(PrefsPath().c_str());
  {
    TPrefs prefs(false);
    EXPECT_TRUE(prefs.WasDamaged());
    EXPECT_EQ(prefs.GetRestored(), std::vector<ERestored>(kPlayers + 1, ERestored::kFromBackup));
    ExpectOriginal(prefs);
  }
  // Both copies damaged, in different slots: each slot from the copy that has it whole.
  std::string backup = good;
  backup[firstByteOf(2) - 3] ^= 0x01;
  WriteFile(damaged);
  mUser.Write("prefs.dat.bak", backup);
  {
    TPrefs prefs(false);
    const std::vector<ERestored> expected = {ERestored::kIntact, ERestored::kFromBackup, ERestored::kIntact,
                                             ERestored::kIntact};
    EXPECT_EQ(prefs.GetRestored(), expected);
    ExpectOriginal(prefs);
  }
  // Both cut short: the players of neither are lost, a later one of both is.
  WriteFile(good.substr(0, firstByteOf(2) + 3));
  mUser.Write("prefs.dat.bak", good.substr(0, firstByteOf(2) + 3));
  {
    TPrefs prefs(false);
    ASSERT_EQ(prefs.GetRestored().size(), static_cast<size_t>(kPlayers + 1));
    EXPECT_EQ(prefs.GetRestored()[1], ERestored::kIntact);
    EXPECT_EQ(prefs.GetRestored()[2], ERestored::kIntact);
    EXPECT_EQ(prefs.GetRestored()[kPlayers], ERestored::kLost);
    EXPECT_STREQ(prefs.GetStr("name", "", 1).c_str(), "Bo");
    EXPECT_STREQ(prefs.GetStr("name", "none", 2).c_str(), "none");
  }
  testing::internal::GetCapturedStderr();
}

// A backup of an earlier save than the damaged file's is taken whole (a player deleted in between
// would move the later ones), with the file's players it has no place for.
TEST_F(PrefsDamageTest, AnOlderBackupIsTakenWholeWithTheNewerPlayers) {
  WriteThreePlayers();
  const std::string older = BackupBytes();
  {
    TPrefs prefs(true);
    ASSERT_TRUE(prefs.SetStr("name", "Dee", kPlayers, true));
  }
  std::string newer = FileBytes();
  newer[newer.size() - 20] ^= 0x04;  // in the new player's values
  WriteFile(newer);
  mUser.Write("prefs.dat.bak", older);
  testing::internal::CaptureStderr();
  TPrefs prefs(false);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(prefs.GetNumUsers(), kPlayers + 1);
  for (int user = -1; user < kPlayers; ++user) EXPECT_EQ(ValuesOf(prefs, user), mOriginal[user]) << user;
  EXPECT_EQ(prefs.GetRestored()[kPlayers + 1], ERestored::kInPart);
}

}  // namespace

namespace {

// Every player of a damaged file comes back or is counted lost, whatever the damage (bits flipped, the
// file cut, blocks zeroed, stretches cut out), as long as the section record that counts them is whole:
// no player vanishes untold.
TEST_F(PrefsDamageTest, EveryPlayerComesBackOrIsCountedLost) {
  const std::string good = WriteThreePlayers();
  std::remove(BackupPath().c_str());
  const size_t slotsStart = RecordStarts(good)[2];  // after the head and the section record
  std::mt19937 random(54);
  const auto anywhere = [&] { return slotsStart + random() % (good.size() - slotsStart); };
  testing::internal::CaptureStderr();
  for (int copy = 0; copy < 4000; ++copy) {
    std::string bytes = good;
    const size_t at = anywhere(), other = anywhere();
    switch (copy % 4) {
      case 0:  // two bits
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << random() % 8));
        bytes[other] = static_cast<char>(bytes[other] ^ (1 << random() % 8));
        break;
      case 1:  // a bit, and the file cut after it
        bytes[std::min(at, other)] = static_cast<char>(bytes[std::min(at, other)] ^ (1 << random() % 8));
        bytes.resize(std::max(at, other));
        break;
      case 2:  // 512 zero bytes and a bit
        std::fill(bytes.begin() + std::ptrdiff_t(at),
                  bytes.begin() + std::ptrdiff_t(std::min(good.size(), at + 512)), '\0');
        bytes[other] = static_cast<char>(bytes[other] ^ (1 << random() % 8));
        break;
      default:  // a stretch cut out
        bytes.erase(at, random() % 40 + 1);
        break;
    }
    if (bytes == good) continue;
    SCOPED_TRACE(testing::Message() << "copy " << copy << ": damage at " << at << " and " << other);
    WriteFile(bytes);
    TPrefs prefs(false);
    ASSERT_TRUE(prefs.WasDamaged());
    // The players back, or told lost; lost ones at the section's end are not kept, only told.
    const size_t told = std::max<size_t>(prefs.GetRestored().size(), size_t(prefs.GetNumUsers()) + 1) - 1;
    ASSERT_EQ(told, size_t(kPlayers));
  }
  testing::internal::GetCapturedStderr();
}

// A value's tag damaged into a section record's ("KVPR" into "IVPR") starts no section: the count of the
// section before it still stands, so the last player, whose values are damaged too, is counted lost. The
// player whose first value it was has none that reach their place: lost as well, not in part.
TEST_F(PrefsDamageTest, ARecordThatIsNoSoundSectionEndsNoSection) {
  const std::string good = WriteThreePlayers();
  const std::vector<int> owners = OwnersOfBytes(good);
  std::remove(BackupPath().c_str());
  const auto firstByteOf = [&](int user) {
    return static_cast<size_t>(std::find(owners.begin(), owners.end(), user) - owners.begin());
  };
  std::string damaged = good;
  const size_t boValue = firstByteOf(1) + 14;  // after the "USER" chunk
  ASSERT_EQ(damaged.compare(boValue, 4, "KVPR"), 0);
  damaged[boValue] = 'I';
  damaged[good.size() - 20] ^= 0x10;  // in the last player's values
  WriteFile(damaged);
  testing::internal::CaptureStderr();
  TPrefs prefs(false);
  const std::string log = testing::internal::GetCapturedStderr();
  const std::vector<ERestored> expected = {ERestored::kIntact, ERestored::kIntact, ERestored::kLost,
                                           ERestored::kLost};
  EXPECT_EQ(prefs.GetRestored(), expected);
  EXPECT_EQ(prefs.GetNumUsers(), 1);
  EXPECT_EQ(ValuesOf(prefs, 0), mOriginal[0]);
  EXPECT_NE(log.find("the values of 1 slot(s) belong to no player's place and are not kept"),
            std::string::npos)
      << log;
}

// Both copies of one save damaged in the second player's slot: it comes back in part from the copy that
// read some of its values, and is lost when neither read one, however far their reading went.
TEST_F(PrefsDamageTest, ASlotComesBackInPartOnlyWhenSomeOfItsValuesWereRead) {
  const std::string good = WriteThreePlayers();
  const std::vector<int> owners = OwnersOfBytes(good);
  std::vector<size_t> values;
  for (const size_t start : RecordStarts(good))
    if (owners[start] == 1 && good.compare(start, 4, "KVPR") == 0) values.push_back(start);
  ASSERT_GT(values.size(), 1u);
  std::string firstGarbled = good;
  firstGarbled[values.front() + 8] ^= 0x40;
  std::string allGarbled = good;
  for (const size_t value : values) allGarbled[value + 8] ^= 0x40;
  TValues allButFirst = mOriginal[1];
  allButFirst.erase("efigs_language");
  const struct {
    const char* what;
    const std::string& file;
    const std::string& backup;
    ERestored state;
    TValues values;
  } cases[] = {
      {"the backup read some", allGarbled, firstGarbled, ERestored::kInPart, allButFirst},
      {"the file read some", firstGarbled, allGarbled, ERestored::kInPart, allButFirst},
      {"neither read one", allGarbled, allGarbled, ERestored::kLost, {}},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file);
    mUser.Write("prefs.dat.bak", c.backup);
    const TPrefs prefs(false);
    ASSERT_EQ(prefs.GetRestored().size(), size_t(kPlayers + 1));
    EXPECT_EQ(prefs.GetRestored()[2], c.state);
    EXPECT_EQ(ValuesOf(prefs, 1), c.values);
    for (const int user : {-1, 0, 2}) EXPECT_EQ(ValuesOf(prefs, user), mOriginal[user]) << user;
  }
  testing::internal::GetCapturedStderr();
}

// Where the head is damaged, the file's form comes from its "USER" chunks. Cut inside the only one, or 2
// bytes into the record after it, the file still carries checks: the slot is never whole without one,
// whatever the head looks like.
TEST_F(PrefsDamageTest, ASlotIsWholeOnlyWhenItsCheckSaysSo) {
  const std::string good = WriteThreePlayers();
  std::remove(BackupPath().c_str());
  const size_t globalStart = RecordStarts(good)[2];
  testing::internal::CaptureStderr();
  for (const bool headDamaged : {false, true}) {
    for (const size_t cut : {globalStart + 8 + 2, globalStart + 14 + 2}) {
      SCOPED_TRACE(testing::Message() << (headDamaged ? "HKEY" : "IKEY") << ", cut at " << cut);
      std::string bytes = good.substr(0, cut);
      if (headDamaged) bytes[0] = 'H';
      WriteFile(bytes);
      TPrefs prefs(false);
      EXPECT_TRUE(prefs.WasDamaged());
      ASSERT_FALSE(prefs.GetRestored().empty());
      EXPECT_NE(prefs.GetRestored()[0], ERestored::kIntact);
    }
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace

namespace {

// Stretches written twice in a file without checks. A section record out of order still names the
// section of the slots after it, as the format's own reader takes it; values whose place a slot read
// before holds are not kept, and the report says so.
TEST_F(PrefsTest, AStretchWrittenTwiceLosesNoValueUntold) {
  const auto section = [&](const std::string& name) { return Chunk("IKEY", Encrypted(mKey, name + '\0')); };
  const auto slot = [](char index) { return Chunk("USER", std::string{index, '\0'}); };
  const auto value = [&](const std::string& key, const std::string& text) {
    return Chunk("KVPR", Encrypted(mKey, Record(key, text + '\0')));
  };
  const std::string other = slot(0) + value("curuser", "0") + slot(1) + value("name", "Zed");
  const std::string own =
      slot(0) + value("curuser", "1") + slot(1) + value("name", "Ada") + slot(2) + value("name", "Bo");
  const std::string head = section("unknown") + section("aaa") + section("unknown");
  const struct {
    const char* what;
    std::string file;
    const char* curuser;  // of this installation
    bool untold;          // the report tells of values not kept
  } cases[] = {
      {"the section records", head + section("aaa") + other + section("unknown") + own, "1", false},
      {"an empty global slot",
       head + section("aaa") + other + section("unknown") + slot(0) + section("unknown") + own, "none", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file);
    testing::internal::CaptureStderr();
    TPrefs prefs(false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(prefs.WasDamaged());
    EXPECT_STREQ(prefs.GetStr("curuser", "none", -1).c_str(), c.curuser);
    ASSERT_EQ(prefs.GetNumUsers(), 2);
    EXPECT_STREQ(prefs.GetStr("name", "", 0).c_str(), "Ada");
    EXPECT_STREQ(prefs.GetStr("name", "", 1).c_str(), "Bo");
    EXPECT_EQ(log.find("belong to no player's place") != std::string::npos, c.untold) << log;
    TPlatform::SetConfig(TPlatform::kInstallKey, "aaa");
    const TPrefs otherInstall(false);
    TPlatform::SetConfig(TPlatform::kInstallKey, "");
    EXPECT_STREQ(otherInstall.GetStr("curuser", "", -1).c_str(), "0");
    EXPECT_STREQ(otherInstall.GetStr("name", "", 0).c_str(), "Zed");
  }
}

}  // namespace
