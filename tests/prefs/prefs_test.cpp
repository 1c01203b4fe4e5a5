#include "prefs/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "file/file.h"
#include "formatreader.h"
#include "platform/platform.h"
#include "prefsfixture.h"
#include "support/documents.h"

namespace {

std::string U16(uint16_t n) {
  return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
}

std::string U32(uint32_t n) {
  return U16(static_cast<uint16_t>(n & 0xFFFF)) + U16(static_cast<uint16_t>(n >> 16));
}

uint32_t Crc(const std::string& bytes, uint32_t crc = 0) {
  return static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// An install key with its zero byte and a number: what the checks of the head, a section and a slot
// start from.
std::string Named(const std::string& installKey, uint32_t number) {
  return installKey + '\0' + U32(number);
}

// Values of both kinds for the global slot and two players.
void FillSample(TPrefs& prefs) {
  prefs.SetInt("curuser", 1, -1, false);
  prefs.SetStr("chosenlanguage", "en", -1, false);
  prefs.SetStr("name", "Ada", 0, false);
  prefs.SetStr("name", "Bo", 1, false);
  const unsigned char block[] = {0, 1, 2, 0xFF, 0, 7};
  prefs.SetBinary("kx_block", block, sizeof block, 1, false);
}

void ExpectSample(const TPrefs& prefs) {
  EXPECT_EQ(prefs.GetNumUsers(), 2);
  EXPECT_EQ(prefs.GetInt("curuser", -5, -1), 1);
  EXPECT_STREQ(prefs.GetStr("chosenlanguage", "", -1).c_str(), "en");
  EXPECT_STREQ(prefs.GetStr("name", "", 0).c_str(), "Ada");
  EXPECT_STREQ(prefs.GetStr("name", "", 1).c_str(), "Bo");
  unsigned char block[6] = {};
  EXPECT_EQ(prefs.GetBinary("kx_block", block, sizeof block, 1), 0);
  const unsigned char expected[] = {0, 1, 2, 0xFF, 0, 7};
  EXPECT_EQ(std::memcmp(block, expected, sizeof block), 0);
}

TEST_F(PrefsTest, TheSettingsFileHoldsAKey) {
  EXPECT_EQ(mKey.length(), 12u);
}

TEST_F(PrefsTest, ValuesAndUsers) {
  TPrefs prefs(false);
  EXPECT_EQ(prefs.GetNumUsers(), 0);
  EXPECT_STREQ(prefs.GetStr("name", "none", 0).c_str(), "none");
  EXPECT_EQ(prefs.GetInt("score", 17, 0), 17);

  prefs.SetStr("x", "1", 1, false);  // three slots
  prefs.SetStr("name", "Eve", 5, false);
  EXPECT_EQ(prefs.GetNumUsers(), 6);
  EXPECT_STREQ(prefs.GetStr("name", "-", 3).c_str(), "-");

  prefs.SetStr("score", "42abc", 0, false);
  EXPECT_EQ(prefs.GetInt("score", 0, 0), 42);
  prefs.SetStr("score", "abc", 0, false);
  EXPECT_EQ(prefs.GetInt("score", 9, 0), 0);

  const char withZero[] = {'a', 'b', 0, 'c', 0};
  prefs.SetBinary("cut", withZero, sizeof withZero, -1, false);
  EXPECT_STREQ(prefs.GetStr("cut", "", -1).c_str(), "ab");
}

TEST_F(PrefsTest, GetBinarySizesAndMisses) {
  TPrefs prefs(false);
  prefs.SetStr("name", "Ada", 0, false);
  char buffer[8] = "untouch";
  EXPECT_EQ(prefs.GetBinary("name", buffer, sizeof buffer, 4), 0);  // no such player
  EXPECT_STREQ(buffer, "untouch");
  EXPECT_EQ(prefs.GetBinary("missing", buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(prefs.GetBinary("name", nullptr, 0, 0), 4);
  EXPECT_EQ(prefs.GetBinary("name", buffer, 3, 0), 4);
  EXPECT_STREQ(buffer, "untouch");
  EXPECT_EQ(prefs.GetBinary("name", buffer, 4, 0), 0);
  EXPECT_STREQ(buffer, "Ada");
}

TEST_F(PrefsTest, DeleteUserShiftsLaterPlayersDown) {
  TPrefs prefs(false);
  for (const char* name : {"p0", "p1", "p2"}) prefs.SetStr("name", name, prefs.GetNumUsers(), false);
  prefs.DeleteUser(3);  // no such player
  EXPECT_EQ(prefs.GetNumUsers(), 3);
  prefs.DeleteUser(0);
  EXPECT_EQ(prefs.GetNumUsers(), 2);
  EXPECT_STREQ(prefs.GetStr("name", "", 0).c_str(), "p1");
  EXPECT_STREQ(prefs.GetStr("name", "", 1).c_str(), "p2");
}

TEST_F(PrefsTest, SettersRefuseWhatTheFileCouldNotCarryBack) {
  TPrefs prefs(true);
  FillSample(prefs);
  EXPECT_TRUE(prefs.SetStr("last", "ok", 1023, false));
  EXPECT_FALSE(prefs.SetStr("far", "x", 1024, false));
  EXPECT_FALSE(prefs.SetStr("neg", "x", -2, false));
  EXPECT_TRUE(prefs.SetStr(std::string(65534, 'k').c_str(), "x", -1, false));
  EXPECT_FALSE(prefs.SetStr(std::string(65535, 'k').c_str(), "x", -1, false));
  // The largest record whose cipher text a reader accepts: 4 MiB.
  const std::string largest((4u << 20) - 1 - 2 - 4, 'v');
  EXPECT_TRUE(prefs.SetBinary("big", largest.data(), largest.size(), -1, false));
  EXPECT_FALSE(prefs.SetBinary("huge", largest.data(), largest.size() + 1, -1, false));
  ASSERT_TRUE(prefs.SetStr("tail", "saved", 0, true));

  TPrefs loaded(false);
  EXPECT_EQ(loaded.GetNumUsers(), 1024);
  EXPECT_STREQ(loaded.GetStr("last", "", 1023).c_str(), "ok");
  EXPECT_STREQ(loaded.GetStr("tail", "", 0).c_str(), "saved");
  EXPECT_EQ(loaded.GetBinary("big", nullptr, 0, -1), static_cast<int>(largest.size()));
  EXPECT_EQ(loaded.GetBinary("huge", nullptr, 0, -1), -1);
}

TEST_F(PrefsTest, RoundTripKeepsEverySection) {
  TPlatform::SetConfig(TPlatform::kInstallKey, "Alpha");
  {
    TPrefs alpha(true);
    FillSample(alpha);
    ASSERT_TRUE(alpha.SetStr("soundlevel", "80", 0, true));
  }
  TPlatform::SetConfig(TPlatform::kInstallKey, "BETA");
  {
    TPrefs beta(true);
    EXPECT_EQ(beta.GetNumUsers(), 0);  // another installation's players are not seen
    ASSERT_TRUE(beta.SetStr("name", "Cy", 0, true));
  }
  const std::string file = FileBytes();
  EXPECT_EQ(file.find("IKEY"), 0u);
  TPlatform::SetConfig(TPlatform::kInstallKey, "alpha");
  TPrefs alpha(false);
  ExpectSample(alpha);
  EXPECT_STREQ(alpha.GetStr("soundlevel", "", 0).c_str(), "80");
  TPlatform::SetConfig(TPlatform::kInstallKey, "beta");
  TPrefs beta(false);
  EXPECT_STREQ(beta.GetStr("name", "", 0).c_str(), "Cy");
}

TEST_F(PrefsTest, AnInstallationWithoutValuesKeepsItsSectionThroughSaves) {
  WriteFile(MakeLegacyPrefsFile(mKey.c_str(),
                                "<install hminstallkey=\"unused\"/>" + MakeLegacyPrefsDocument(1, 1)));
  const auto loadAndSave = [] {
    TPrefs prefs(true);
    ASSERT_TRUE(prefs.SetStr("x", "1", -1, true));
  };
  loadAndSave();
  const std::string saved = FileBytes();
  const std::string unused =
      Chunk("IKEY", Encrypted(mKey, Named("unused", 0) + U32(~Crc(Named("unused", 0)))));
  EXPECT_NE(saved.find(unused), std::string::npos);
  // Saved again the same, but for the head, which numbers the saves.
  loadAndSave();
  const std::string again = FileBytes();
  const size_t head = 8 + again[4];
  EXPECT_EQ(again.substr(head), saved.substr(head));
}

TEST_F(PrefsTest, InstallFileNamesTheInstallation) {
  TPlatform::SetConfig(TPlatform::kInstallKey, "Gamma");
  {
    TPrefs gamma(true);
    FillSample(gamma);
    ASSERT_TRUE(gamma.SetStr("x", "y", -1, true));
  }
  TPlatform::SetConfig(TPlatform::kInstallKey, "other");
  SetInstallFile("");  // empty: take the installation recorded at the head of the file
  {
    TPrefs adopted(true);
    ExpectSample(adopted);
    ASSERT_TRUE(adopted.SetStr("x", "z", -1, true));
  }
  SetInstallFile("Delta\n");
  {
    TPrefs delta(true);
    EXPECT_EQ(delta.GetNumUsers(), 0);
    ASSERT_TRUE(delta.SetStr("name", "Di", 0, true));
  }
  TPlatform::SetConfig(TPlatform::kInstallKey, "gamma");
  TFile::AddMemoryFile("install.txt", nullptr, 0);
  TPrefs gamma(false);
  ExpectSample(gamma);
  EXPECT_STREQ(gamma.GetStr("x", "", -1).c_str(), "z");
}

// Files of both forms written by the chosen key and the sample values, committed so that the format
// never drifts: one written before the checks, which still reads back and gets them at its next save,
// and one written with them.
TEST_F(PrefsTest, GoldenFilesReadBackAndTheCheckedOneIsWrittenByteForByte) {
  const std::string plain = ReadWholeFile(HM_TEST_FIXTURES "/prefs.dat");
  const std::string checked = ReadWholeFile(HM_TEST_FIXTURES "/prefs_checked.dat");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(checked.empty());
  TPlatform::SetConfig(TPlatform::kInstallKey, "tolvash");
  for (const std::string* golden : {&plain, &checked}) {
    WriteFile(*golden);
    TPrefs prefs(false);
    EXPECT_FALSE(prefs.WasDamaged());
    ExpectSample(prefs);
  }
  WriteFile(plain);
  {
    TPrefs upgraded(true);
    ASSERT_TRUE(upgraded.SetStr("name", "Bo", 1, true));
  }
  EXPECT_EQ(FileBytes(), checked);
  EXPECT_EQ(BackupBytes(), checked);

  std::remove(PrefsPath().c_str());
  std::remove((mUser.path() + "/prefs.dat.bak").c_str());
  TPrefs fresh(true);
  FillSample(fresh);
  ASSERT_TRUE(fresh.SetStr("name", "Bo", 1, true));
  EXPECT_EQ(FileBytes(), checked);
}

TEST_F(PrefsTest, ByteLayout) {
  TPlatform::SetConfig(TPlatform::kInstallKey, "b");
  TPrefs prefs(true);
  ASSERT_TRUE(prefs.SetStr("k", "v", -1, true));
  TPlatform::SetConfig(TPlatform::kInstallKey, "a");
  TPrefs other(true);
  ASSERT_TRUE(other.SetStr("name", "Al", 0, true));  // the second save

  // The sections in order, each slot after its USER chunk with the slot's check; a section's record
  // carries its slot count and check.
  const std::string slotA1 = Chunk("KVPR", Encrypted(mKey, Record("name", std::string("Al", 3))));
  const std::string slotB0 = Chunk("KVPR", Encrypted(mKey, Record("k", std::string("v", 2))));
  const std::string rest = Chunk("IKEY", Encrypted(mKey, Named("a", 2) + U32(~Crc(Named("a", 2))))) +
                           Chunk("USER", U16(0) + U32(Crc(Named("a", 0)))) +
                           Chunk("USER", U16(1) + U32(Crc(slotA1, Crc(Named("a", 1))))) + slotA1 +
                           Chunk("IKEY", Encrypted(mKey, Named("b", 1) + U32(~Crc(Named("b", 1))))) +
                           Chunk("USER", U16(0) + U32(Crc(slotB0, Crc(Named("b", 0))))) + slotB0;
  // The head: the writer's install key, the save's number and its check, and the check of the rest.
  const std::string head =
      Chunk("IKEY", Encrypted(mKey, Named("a", 2) + U32(Crc(Named("a", 2))) + U32(Crc(rest))));
  EXPECT_EQ(FileBytes(), head + rest);
  EXPECT_EQ(BackupBytes(), head + rest);
}

// The values of the keys given that a slot of the store holds (user -1: the global slot).
TFormatRead::TSlot StoredSlot(const TPrefs& prefs, int user, const std::set<std::string>& keys) {
  TFormatRead::TSlot slot;
  for (const std::string& key : keys) {
    const int size = prefs.GetBinary(key.c_str(), nullptr, 0, user);
    if (size <= 0) continue;
    std::string value(static_cast<size_t>(size), '\0');
    prefs.GetBinary(key.c_str(), value.data(), static_cast<unsigned>(size), user);
    slot[key] = value;
  }
  return slot;
}

// The file keeps the format's layout: a reader that follows the format's own algorithm reads every
// section, slot and value of a file with checks, passing over the bytes after an install key's zero byte
// and after a slot's index.
TEST_F(PrefsTest, TheFormatsOwnReaderReadsAFileWithChecks) {
  TPlatform::SetConfig(TPlatform::kInstallKey, "Beta");
  {
    TPrefs beta(true);
    beta.SetStr("name", "Zed", 0, false);
    ASSERT_TRUE(beta.SetInt("curuser", 0, -1, true));
  }
  TPlatform::SetConfig(TPlatform::kInstallKey, "alpha");
  {
    TPrefs alpha(true);
    FillSample(alpha);
    ASSERT_TRUE(alpha.SetStr("soundlevel", "80", 2, true));
  }
  const TFormatRead read = ReadLikeTheFormat(mKey, FileBytes());
  EXPECT_EQ(read.head, "alpha");
  ASSERT_EQ(read.sections.size(), 2u);
  const std::vector<TFormatRead::TSlot>& alpha = read.sections.at("alpha");
  ASSERT_EQ(alpha.size(), 4u);
  EXPECT_EQ(alpha[0].at("chosenlanguage"), std::string("en", 3));
  EXPECT_EQ(alpha[2].at("kx_block"), std::string("\0\1\2\xFF\0\7", 6));
  EXPECT_EQ(alpha[3].at("soundlevel"), std::string("80", 3));
  EXPECT_EQ(read.sections.at("beta").at(1).at("name"), std::string("Zed", 4));
  for (const auto& [section, slots] : read.sections) {
    TPlatform::SetConfig(TPlatform::kInstallKey, section.c_str());
    const TPrefs prefs(false);
    ASSERT_EQ(prefs.GetNumUsers() + 1, static_cast<int>(slots.size())) << section;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
      std::set<std::string> keys;
      for (const auto& value : slots[slot]) keys.insert(value.first);
      EXPECT_EQ(StoredSlot(prefs, static_cast<int>(slot) - 1, keys), slots[slot]) << section << " " << slot;
    }
  }
}

// A file written before the checks, any one of its bits flipped: every slot that the format's own reader
// (the store's reader of those days) still reads whole comes back whole, wherever it is.
TEST_F(PrefsTest, AFileWithoutChecksReadsAtLeastAsWellAsBeforeWhateverBitIsFlipped) {
  const std::string plain = ReadWholeFile(HM_TEST_FIXTURES "/prefs.dat");
  TPlatform::SetConfig(TPlatform::kInstallKey, "tolvash");
  const std::vector<TFormatRead::TSlot> original = ReadLikeTheFormat(mKey, plain).sections["tolvash"];
  ASSERT_EQ(original.size(), 3u);
  std::set<std::string> keys;
  for (const TFormatRead::TSlot& slot : original)
    for (const auto& value : slot) keys.insert(value.first);
  // The slots of the file that a reading holds whole, at any index.
  const auto whole = [&](const std::vector<TFormatRead::TSlot>& slots) {
    std::set<size_t> found;
    for (size_t slot = 0; slot < original.size(); ++slot)
      if (std::find(slots.begin(), slots.end(), original[slot]) != slots.end()) found.insert(slot);
    return found;
  };
  testing::internal::CaptureStderr();
  for (size_t at = 0; at < plain.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << bit);
      std::string damaged = plain;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      WriteFile(damaged);
      const std::set<size_t> before = whole(ReadLikeTheFormat(mKey, damaged).sections["tolvash"]);
      const TPrefs prefs(false);
      std::vector<TFormatRead::TSlot> slots;
      for (int user = -1; user < prefs.GetNumUsers(); ++user) slots.push_back(StoredSlot(prefs, user, keys));
      const std::set<size_t> now = whole(slots);
      for (const size_t slot : before) EXPECT_EQ(now.count(slot), 1u) << "slot " << slot << " is lost";
    }
  }
  testing::internal::GetCapturedStderr();
  // The section record's tag damaged but for its first letter, which names it: all three read.
  std::string tag = plain;
  tag[26] = static_cast<char>(tag[26] ^ 0x80);
  WriteFile(tag);
  const TPrefs prefs(false);
  EXPECT_TRUE(prefs.WasDamaged());
  ExpectSample(prefs);
}

// A file may claim only what it holds: sections counting 1,025 slots, or a slot far past the last, are
// damage unless damage (or the file's cut end) could have hidden what they claim; and slots of which
// nothing came back are never written back.
TEST_F(PrefsTest, WhatAFileClaimsBeyondWhatItHoldsIsDamageAndNeverWrittenBack) {
  const auto section = [&](const std::string& name, uint32_t slots) {
    return Chunk("IKEY", Encrypted(mKey, Named(name, slots) + U32(~Crc(Named(name, slots)))));
  };
  const auto slot = [&](const std::string& name, uint16_t index, const std::string& records) {
    return Chunk("USER", U16(index) + U32(Crc(records, Crc(Named(name, index))))) + records;
  };
  // The installation's own section comes first, so that a file cut short keeps it.
  TPlatform::SetConfig(TPlatform::kInstallKey, "aaa");
  const auto file = [&](const std::string& rest) {
    return Chunk("IKEY", Encrypted(mKey, Named("aaa", 7) + U32(Crc(Named("aaa", 7))) + U32(Crc(rest)))) +
           rest;
  };
  const std::string ada = Chunk("KVPR", Encrypted(mKey, Record("name", std::string("Ada", 4))));
  std::string manySections;
  for (int i = 0; i < 300; ++i) {
    const std::string name = str::getFormatted("s%03d", i).c_str();
    manySections += section(name, 1025) + slot(name, 0, "");
  }
  const std::string current = section("aaa", 2) + slot("aaa", 0, "") + slot("aaa", 1, ada);
  const std::string cut = file(current + manySections);
  const struct {
    const char* what;
    std::string bytes;
    int players;
  } cases[] = {
      {"300 sections counting 1,025 slots", file(current + manySections), 1},
      {"a slot far past the last",
       file(section("aaa", 1025) + slot("aaa", 0, "") + slot("aaa", 1024, ada) + section("s000", 1) +
            slot("s000", 0, "")),
       0},
      {"cut short in a section counting 1,025 slots", cut.substr(0, cut.size() / 2), 1},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.bytes);
    std::remove((mUser.path() + "/prefs.dat.bak").c_str());
    {
      TPrefs prefs(true);
      EXPECT_TRUE(prefs.WasDamaged());
      EXPECT_EQ(prefs.GetNumUsers(), c.players);
      EXPECT_STREQ(prefs.GetStr("name", "none", 0).c_str(), c.players ? "Ada" : "none");
    }
    EXPECT_LE(FileBytes().size(), c.bytes.size());
    TPlatform::SetConfig(TPlatform::kInstallKey, "s000");
    const TPrefs other(false);
    EXPECT_FALSE(other.WasDamaged());
    EXPECT_EQ(other.GetNumUsers(), 0);
    TPlatform::SetConfig(TPlatform::kInstallKey, "aaa");
  }
  testing::internal::GetCapturedStderr();
}

// Files without checks, damaged in every way a reader meets: what can be read is read, past the damage
// when the value after it is surely the same slot's, and the damaged file is kept beside. A slot whose
// index alone is damaged is the one the walk expects.
TEST_F(PrefsTest, DamagedFilesAreReadPastTheirDamageAndKeptBeside) {
  const std::string head = Chunk("IKEY", Encrypted(mKey, std::string("unknown", 8))) +
                           Chunk("IKEY", Encrypted(mKey, std::string("unknown", 8))) +
                           Chunk("USER", std::string("\0\0", 2)) +
                           Chunk("KVPR", Encrypted(mKey, Record("kept", std::string("yes", 4))));
  const std::string after = Chunk("KVPR", Encrypted(mKey, Record("later", std::string("too", 4))));
  std::string badPadding = Chunk("KVPR", Encrypted(mKey, "PPPPPPPP").substr(0, 8));  // pad count 0x50
  const std::string overLimit = Chunk("KVPR", std::string((4u << 20) + 8, 'x'));
  struct Case {
    const char* what;
    std::string tail;
    bool laterRead;
    TPrefs::ERestored global;
    bool laterInPlayer = false;
  };
  const auto inPart = TPrefs::ERestored::kInPart;
  const Case cases[] = {
      {"short chunk", after.substr(0, 12), false, inPart},
      {"length 0", Chunk("KVPR", "") + after, true, inPart},
      {"bad padding", badPadding + after, true, inPart},
      {"unknown tag", Chunk("ZZZZ", Encrypted(mKey, Record("odd", "x"))) + after, true, inPart},
      {"short record", Chunk("KVPR", Encrypted(mKey, std::string("\x32\0abc", 5))) + after, true, inPart},
      // The values after these belong to no slot known: a stretch of unknown extent may hide a slot's
      // start.
      {"length over 4 MiB", overLimit + after, false, inPart},
      {"short user", Chunk("USER", std::string("\x01", 1)) + after, false, inPart},
      // Nothing between could hide a slot: the next one, whatever its index says.
      {"user above 1024", Chunk("USER", std::string("\x01\x04", 2)) + after, false,
       TPrefs::ERestored::kIntact, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string damaged = head + c.tail;
    WriteFile(damaged);
    TPrefs prefs(true);
    EXPECT_TRUE(prefs.WasDamaged());
    ASSERT_EQ(prefs.GetRestored().size(), c.laterInPlayer ? 2u : 1u);
    EXPECT_EQ(prefs.GetRestored()[0], c.global);
    EXPECT_STREQ(prefs.GetStr("kept", "", -1).c_str(), "yes");
    EXPECT_STREQ(prefs.GetStr("later", "gone", -1).c_str(), c.laterRead ? "too" : "gone");
    EXPECT_STREQ(prefs.GetStr("later", "gone", 0).c_str(), c.laterInPlayer ? "too" : "gone");
    EXPECT_EQ(DamagedBytes(), damaged);
    ASSERT_TRUE(prefs.SetStr("new", "1", -1, true));
    TPrefs reread(false);
    EXPECT_FALSE(reread.WasDamaged());
    EXPECT_STREQ(reread.GetStr("kept", "", -1).c_str(), "yes");
    EXPECT_STREQ(reread.GetStr("new", "", -1).c_str(), "1");
    std::remove((mUser.path() + "/prefs.dat.bak").c_str());
    std::remove((mUser.path() + "/prefs.dat.damaged").c_str());
  }
}

// Cipher text of exactly the plain text's size: without the block of padding, it deciphers with pad count
// 0 when the plain text ends in a zero byte.
std::string EncryptedWithoutPadding(const str& key, const std::string& plain) {
  return Encrypted(key, plain).substr(0, plain.size());
}

TEST_F(PrefsTest, WhatTheWriterCouldNotCarryBackIsLeftOutAndTheFileKeptBeside) {
  const std::string head = Chunk("IKEY", Encrypted(mKey, std::string("unknown", 8))) +
                           Chunk("IKEY", Encrypted(mKey, std::string("unknown", 8))) +
                           Chunk("USER", std::string("\0\0", 2)) +
                           Chunk("KVPR", Encrypted(mKey, Record("kept", std::string("yes", 4))));
  const std::string after = Chunk("KVPR", Encrypted(mKey, Record("later", std::string("yes", 4))));
  std::string fourMiBRecord = Record("big", std::string((4u << 20) - 6, 'v'));
  fourMiBRecord.back() = '\0';
  const std::string longKey = std::string("\xFF\xFF", 2) + std::string(65535, 'k') + "v";
  const std::string fourMiBInstallKey = std::string((4u << 20) - 1, 'i') + '\0';
  struct Case {
    const char* what;
    std::string chunk;
    bool laterRead;
  };
  const Case cases[] = {
      {"a record of 4 MiB", Chunk("KVPR", EncryptedWithoutPadding(mKey, fourMiBRecord)), true},
      {"a key of 65,535 bytes", Chunk("KVPR", Encrypted(mKey, longKey)), true},
      // The values after it belong to the install key: nothing more is read.
      {"an install key of 4 MiB", Chunk("IKEY", EncryptedWithoutPadding(mKey, fourMiBInstallKey)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = head + c.chunk + after;
    WriteFile(file);
    TPrefs prefs(true);
    EXPECT_TRUE(prefs.WasDamaged());
    EXPECT_STREQ(prefs.GetStr("kept", "", -1).c_str(), "yes");
    EXPECT_STREQ(prefs.GetStr("later", "gone", -1).c_str(), c.laterRead ? "yes" : "gone");
    EXPECT_EQ(prefs.GetBinary("big", nullptr, 0, -1), -1);
    EXPECT_EQ(DamagedBytes(), file);
    ASSERT_TRUE(prefs.SetStr("new", "1", -1, true));
    std::remove((mUser.path() + "/prefs.dat.bak").c_str());
    TPrefs reread(false);
    EXPECT_STREQ(reread.GetStr("later", "gone", -1).c_str(), c.laterRead ? "yes" : "gone");
    EXPECT_STREQ(reread.GetStr("new", "", -1).c_str(), "1");
    std::remove((mUser.path() + "/prefs.dat.damaged").c_str());
  }
}

TEST_F(PrefsTest, AnEmptyValueReadsAsEmpty) {
  WriteFile(Chunk("IKEY", Encrypted(mKey, std::string("unknown", 8))) +
            Chunk("IKEY", Encrypted(mKey, std::string("unknown", 8))) +
            Chunk("USER", std::string("\0\0", 2)) + Chunk("KVPR", Encrypted(mKey, Record("empty", ""))));
  TPrefs prefs(true);
  EXPECT_STREQ(prefs.GetStr("empty", "default", -1).c_str(), "");
  EXPECT_EQ(prefs.GetInt("empty", 7, -1), 0);
  char buffer[1] = {'x'};
  EXPECT_EQ(prefs.GetBinary("empty", nullptr, 0, -1), 0);
  EXPECT_EQ(prefs.GetBinary("empty", buffer, 1, -1), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_TRUE(prefs.SetBinary("none", nullptr, 0, 0, true));
  TPrefs reread(false);
  EXPECT_EQ(reread.GetBinary("none", buffer, 1, 0), 0);
  EXPECT_STREQ(reread.GetStr("none", "default", 0).c_str(), "");
}

TEST_F(PrefsTest, WithoutAKeyTheStoreRefusesToSave) {
  {
    TPrefs prefs(true);
    ASSERT_TRUE(prefs.SetStr("x", "1", -1, true));
  }
  const std::string before = FileBytes();
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "");
  testing::internal::CaptureStderr();
  TPrefs keyless(true);
  EXPECT_FALSE(keyless.SetStr("x", "2", -1, true));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("ERROR: No encryption key set before TPrefs construction!"), std::string::npos);
  EXPECT_EQ(FileBytes(), before);
}

const char kLegacyDocument[] =
    "<install hminstallkey=\"Unknown\"><global curuser=\"1\" chosenlanguage=\"en\"/>"
    "<player name=\"Ada\"/><player name=\"Bo\" soundlevel=\"70\"/></install>"
    "<install hminstallkey=\"Other\"><global/><player name=\"Zed\"/></install>";

TEST_F(PrefsTest, LegacyXmlIsConvertedOnFirstLoad) {
  WriteFile(MakeLegacyPrefsFile(mKey.c_str(), kLegacyDocument));
  {
    TPrefs prefs(true);
    EXPECT_EQ(prefs.GetNumUsers(), 2);
    EXPECT_EQ(prefs.GetInt("curuser", 0, -1), 1);
    EXPECT_STREQ(prefs.GetStr("name", "", 1).c_str(), "Bo");
    EXPECT_STREQ(prefs.GetStr("soundlevel", "", 1).c_str(), "70");
  }
  EXPECT_EQ(FileBytes().compare(0, 4, "IKEY"), 0);  // rewritten as chunks
  TPlatform::SetConfig(TPlatform::kInstallKey, "other");
  TPrefs other(false);
  EXPECT_STREQ(other.GetStr("name", "", 0).c_str(), "Zed");
}

TEST_F(PrefsTest, LegacyStoreOfTenPlayersKeepsEveryValue) {
  WriteFile(MakeLegacyPrefsFile(mKey.c_str(), MakeLegacyPrefsDocument(10, 60)));
  TPrefs prefs(true);
  ASSERT_EQ(prefs.GetNumUsers(), 10);
  EXPECT_STREQ(prefs.GetStr("name", "", 9).c_str(), "Player 9");
  EXPECT_EQ(prefs.GetInt("kx_level59", -1, 9), 59 * 37 + 9);
  EXPECT_STREQ(prefs.GetStr("chosenlanguage", "", -1).c_str(), "en");
}

TEST_F(PrefsTest, LegacyXmlWithABadChecksumLoadsNothingAndIsKeptBeside) {
  std::string legacy = MakeLegacyPrefsFile(mKey.c_str(), kLegacyDocument);
  const size_t checksum = legacy.rfind("data=\"") + 6;
  legacy.insert(checksum, "9");
  WriteFile(legacy);
  {
    TPrefs prefs(true);
    EXPECT_EQ(prefs.GetNumUsers(), 0);
    EXPECT_TRUE(prefs.WasDamaged());
  }
  EXPECT_EQ(DamagedBytes(), legacy);
  EXPECT_EQ(FileBytes().compare(0, 4, "IKEY"), 0);
}

TEST_F(PrefsTest, LegacyXmlWithoutAKeyIsThePlainDocument) {
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "");
  WriteFile(std::string("<>") + kLegacyDocument);
  TPrefs prefs(true);
  EXPECT_STREQ(prefs.GetStr("name", "", 0).c_str(), "Ada");
  EXPECT_EQ(FileBytes().compare(0, 2, "<>"), 0);  // no key: never rewritten
}

TEST_F(PrefsTest, ASaveIntoAnUnwritableFolderKeepsTheOldFile) {
  {
    TPrefs prefs(true);
    FillSample(prefs);
    ASSERT_TRUE(prefs.SetStr("x", "old", -1, true));
  }
  const std::string before = FileBytes();
  EXPECT_EXIT(
      {
        // Root writes anywhere: drop to an unprivileged user, for whom the folder is closed.
        if (geteuid() == 0 ? setuid(65534) != 0 : chmod(mUser.path().c_str(), 0500) != 0) _exit(2);
        TPrefs prefs(true);
        _exit(prefs.SetStr("x", "new", -1, true) ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  chmod(mUser.path().c_str(), 0700);
  EXPECT_EQ(FileBytes(), before);
  TPrefs prefs(false);
  EXPECT_STREQ(prefs.GetStr("x", "", -1).c_str(), "old");
}

TEST_F(PrefsTest, AnUnreadableFileIsNeverSavedOver) {
  {
    TPrefs prefs(true);
    FillSample(prefs);
    ASSERT_TRUE(prefs.SetStr("x", "old", -1, true));
  }
  const std::string before = FileBytes();
  chmod(mUser.path().c_str(), 0777);
  chmod(PrefsPath().c_str(), 0);
  EXPECT_EXIT(
      {
        // Root reads anything: drop to an unprivileged user, for whom the file is closed.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        TPrefs prefs(true);
        _exit(prefs.SetStr("x", "new", -1, true) ? 1 : 0);
      },
      testing::ExitedWithCode(0), "Cannot read the preference file");
  chmod(PrefsPath().c_str(), 0600);
  chmod(mUser.path().c_str(), 0700);
  EXPECT_EQ(FileBytes(), before);
}

// Mounts a file system of the size given on the folder, seen by this process alone (in a mount namespace
// of its own, with a user namespace when not root): false when the system does not allow it.
bool MountSmallFolder(const std::string& folder, size_t bytes) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto write = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
    write("/proc/self/setgroups", "deny");
    write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  } else if (unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
}

// Fills the folder's file system with a file until no byte more fits.
void Fill(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const std::string page(4096, 'f');
  while (write(file, page.data(), page.size()) > 0) {
  }
  close(file);
}

// A folder with room for two copies of the file but not for a third (the new one written beside the old
// one and the backup): the save goes through and the backup is written again. With room for one copy
// alone it fails, is told, and leaves nothing behind that keeps the next save from going through once
// room is freed.
TEST_F(PrefsTest, ASaveNeedsRoomForTwoCopiesOfTheFileAndAFailedOneBlocksNoLaterOne) {
  const pid_t probe = fork();
  if (probe == 0) _exit(MountSmallFolder(mUser.path(), 64 * 1024) ? 0 : 1);
  int status = 0;
  if (waitpid(probe, &status, 0) != probe || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EXIT(
      {
        if (!MountSmallFolder(mUser.path(), 64 * 1024)) _exit(2);
        const auto expect = [](bool holds, const char* what) {
          if (holds) return;
          std::fprintf(stderr, "FAILED: %s\n", what);
          _exit(1);
        };
        // The value the copy on disk holds, read as the format reads it.
        const auto saved = [&](const std::string& bytes) {
          TFormatRead read = ReadLikeTheFormat(mKey, bytes);
          const std::vector<TFormatRead::TSlot>& slots = read.sections["unknown"];
          return slots.empty() ? std::string() : slots[0].count("x") ? slots[0].at("x") : std::string();
        };
        const std::string filler = mUser.path() + "/filler";
        {
          TPrefs prefs(true);
          FillSample(prefs);
          expect(prefs.SetStr("x", "1", -1, true), "the first save");
        }
        Fill(filler);
        TPrefs prefs(true);
        expect(prefs.SetStr("x", "2", -1, true), "a save with room for two copies");
        expect(saved(FileBytes()) == std::string("2", 2) && BackupBytes() == FileBytes(),
               "the copies it wrote");
        std::remove((mUser.path() + "/prefs.dat.bak").c_str());
        Fill(filler);
        expect(!prefs.SetStr("x", "3", -1, true), "a save with room for one copy went through");
        expect(access((mUser.path() + "/prefs.dat.new").c_str(), F_OK) != 0, "no partial file is left");
        expect(saved(FileBytes()) == std::string("2", 2), "the file is kept");
        std::remove(filler.c_str());
        expect(prefs.Save(), "the save once room is freed");
        expect(saved(FileBytes()) == std::string("3", 2) && BackupBytes() == FileBytes(), "the copies then");
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PrefsTest, ASaveInterruptedAfterItsTemporaryFileLeavesAReadableFile) {
  {
    TPrefs prefs(true);
    FillSample(prefs);
    ASSERT_TRUE(prefs.SetStr("x", "old", -1, true));
  }
  EXPECT_EXIT(
      {
        TFile file;
        if (!file.Open("user:prefs.dat", kFileWrite)) _exit(2);
        file.Write("partial new content", 19);
        _exit(0);  // the process dies before the new file is put in place
      },
      testing::ExitedWithCode(0), "");
  {
    TPrefs prefs(true);
    ExpectSample(prefs);
    EXPECT_STREQ(prefs.GetStr("x", "", -1).c_str(), "old");
    ASSERT_TRUE(prefs.SetStr("x", "new", -1, true));
  }
  TPrefs prefs(false);
  EXPECT_STREQ(prefs.GetStr("x", "", -1).c_str(), "new");
}

}  // namespace
