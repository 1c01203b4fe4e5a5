// Values whose enciphered bytes look like the start of a chunk. The cipher has no chaining, so a block of
// a value enciphers on its own: deciphering a chosen block gives the plain bytes that encipher to it. Every
// such value is written through the store and read back whole, with every player as written.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/littleendian.h"
#include "prefs/prefs.h"
#include "prefsfixture.h"

namespace {

// The plain block that enciphers to the given one: deciphered ahead of a block of padding.
std::string PlainOf(TEncrypt& cipher, const std::string& cipherBlock) {
  std::string padding(8, '\0');
  cipher.EncryptBinary("", 0, padding.data(), 8, false);
  const std::string both = cipherBlock + padding;
  std::string plain(16, '\0');
  cipher.DecryptBinary(both.data(), 16, plain.data(), 16, false);
  return plain.substr(0, cipher.GetLastSize());
}

// Headers a reader could take for a chunk's start.
std::string Header(const char* tag, uint32_t length) {
  std::string header(tag, 4);
  hmAppendU32LE(header, length);
  return header;
}

// Where in the record of a value of the key a header lies that starts at the offset from the first block
// wholly within the value.
size_t HeaderAt(const std::string& key, size_t offset) {
  const size_t valueAt = 2 + key.size() + 1;
  return (valueAt + 7) / 8 * 8 + offset;
}

// A value of the key whose record enciphers to bytes holding the header at the offset (HeaderAt), the
// value's other bytes the filler; a text value holds no zero byte but its last. Empty when no filler tried
// gives one.
std::string ValueWithHeader(const str& cipherKey, const std::string& key, const std::string& header,
                            size_t offset, size_t size, bool text) {
  const size_t valueAt = 2 + key.size() + 1;
  const size_t headerAt = HeaderAt(key, offset);
  const size_t first = headerAt / 8, last = (headerAt + 7) / 8;
  TEncrypt cipher(cipherKey);
  // A header on a block's bounds leaves no byte to fill.
  for (unsigned filler = 0; filler < (first == last ? 1 : 4096); ++filler) {
    std::string blocks((last - first + 1) * 8, '\0');
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<char>('a' + (filler >> (i % 12)) % 26);
    blocks.replace(headerAt - first * 8, 8, header);
    std::string record = Record(key, std::string(size, 'v'));
    if (record.size() < (last + 1) * 8 + 1) record.resize((last + 1) * 8 + 1, 'v');
    for (size_t block = first; block <= last; ++block)
      record.replace(block * 8, 8, PlainOf(cipher, blocks.substr((block - first) * 8, 8)));
    std::string value = record.substr(valueAt);
    if (text) value.back() = '\0';
    if (!text || value.find('\0') == value.size() - 1) return value;
  }
  return std::string();
}

using TPlayers = std::vector<std::map<std::string, std::string>>;  // the global slot, then each player

TPlayers ThreePlayers() {
  return {{{"curuser", std::string("1\0", 2)}},
          {{"name", std::string("Ada\0", 4)}, {"kx_numstars", std::string("412\0", 4)}},
          {{"name", std::string("Bo\0", 3)}, {"kx_achievements", std::string(21, '\1')}},
          {{"name", std::string("Cyrille\0", 8)}, {"kx_levelsbeat", std::string("11\0", 3)}}};
}

class PrefsValuesTest : public PrefsTest {
 protected:
  void Write(const TPlayers& players) {
    std::remove(PrefsPath().c_str());
    std::remove((mUser.path() + "/prefs.dat.bak").c_str());
    TPrefs prefs(true);
    for (size_t slot = 0; slot < players.size(); ++slot) {
      for (const auto& [key, value] : players[slot])
        prefs.SetBinary(key.c_str(), value.data(), static_cast<unsigned>(value.size()), int(slot) - 1, false);
    }
    ASSERT_TRUE(prefs.Save());
  }

  void ExpectRead(const TPlayers& players) {
    const TPrefs prefs(false);
    EXPECT_FALSE(prefs.WasDamaged());
    ASSERT_EQ(prefs.GetNumUsers() + 1, int(players.size()));
    for (size_t slot = 0; slot < players.size(); ++slot) {
      for (const auto& [key, value] : players[slot]) {
        std::string read(value.size(), '\0');
        EXPECT_EQ(
            prefs.GetBinary(key.c_str(), read.data(), static_cast<unsigned>(read.size()), int(slot) - 1), 0)
            << key;
        EXPECT_EQ(read, value) << key << " of slot " << slot;
      }
    }
  }

  // Written, read back, and written again from what was read: the same players each time.
  void ExpectRoundTrip(const TPlayers& players) {
    Write(players);
    ExpectRead(players);
    {
      TPrefs prefs(true);
      EXPECT_TRUE(prefs.Save());
    }
    ExpectRead(players);
    EXPECT_EQ(FileBytes(), BackupBytes());
  }
};

TEST_F(PrefsValuesTest, AValueWhoseBlockEnciphersToARecordsStartReadsBackWithEveryPlayer) {
  const unsigned char found[] = {0x00, 0x01, 0x02, 0xff, 0x00, 0xcb, 0x8a, 0xb8, 0x20, 0x4f, 0x05,
                                 0xef, 0xf3, 0xea, 0xf6, 0x95, 0x3c, 0x95, 0x03, 0x8f, 0x1e, 0x92,
                                 0x52, 0x86, 0x59, 0x9b, 0xd2, 0x8c, 0xb4, 0x6f, 0x00};
  TPlayers players = ThreePlayers();
  players[2]["kx_block"] = std::string(reinterpret_cast<const char*>(found), sizeof found);
  ExpectRoundTrip(players);
}

// Every header a reader knows, at every offset against the cipher's blocks, in a name and in
// binary values whose keys start them at different offsets, in each slot; and long names.
TEST_F(PrefsValuesTest, ValuesBuiltToEncipherToARecordsStartReadBackWithEveryPlayer) {
  const std::string headers[] = {Header("USER", 6), Header("USER", 2), Header("KVPR", 8), Header("KVPR", 16),
                                 Header("IKEY", 8)};
  const struct {
    const char* key;
    bool text;
  } keys[] = {{"name", true}, {"kx_block", false}, {"kx_achievements", false}, {"kx_a", false}};
  int values = 0;
  for (const std::string& header : headers) {
    for (size_t offset = 0; offset < 16; ++offset) {
      SCOPED_TRACE(testing::Message() << header.substr(0, 4) << " " << header[4] + 0 << " at " << offset);
      // Each key's value in a slot of its own, a different one for each offset.
      TPlayers players = ThreePlayers();
      for (size_t i = 0; i < std::size(keys); ++i) {
        const std::string value = ValueWithHeader(mKey, keys[i].key, header, offset, 40, keys[i].text);
        if (value.empty()) continue;  // a text can hold no block that deciphers with a zero byte
        const std::string enciphered = Encrypted(mKey, Record(keys[i].key, value));
        ASSERT_EQ(enciphered.compare(HeaderAt(keys[i].key, offset), 8, header), 0);
        players[(i + offset) % players.size()][keys[i].key] = value;
        ++values;
      }
      ExpectRoundTrip(players);
    }
  }
  EXPECT_GT(values, 300);
  for (const size_t size : {300, 5000, 70000}) {
    SCOPED_TRACE(size);
    TPlayers players = ThreePlayers();
    players[1]["name"] = ValueWithHeader(mKey, "name", Header("USER", 6), size - 20, size, true);
    players[3]["name"] = ValueWithHeader(mKey, "name", Header("KVPR", 8), size / 2 + 3, size, true);
    ASSERT_FALSE(players[1]["name"].empty());
    ASSERT_FALSE(players[3]["name"].empty());
    ExpectRoundTrip(players);
  }
}

// The longest install key the store takes still fits the head's record with its checks.
TEST_F(PrefsValuesTest, AnInstallKeyTheStoreTakesReadsBack) {
  for (const size_t length : {size_t{4194290}, size_t{4194295}}) {
    SCOPED_TRACE(length);
    SetInstallFile(std::string(length, 'i'));
    testing::internal::CaptureStderr();
    ExpectRoundTrip(ThreePlayers());
    testing::internal::GetCapturedStderr();
  }
}

// A damaged file: a slot whose check holds is read whole, whatever its values' bytes look like.
TEST_F(PrefsValuesTest, InADamagedFileASlotWhoseCheckHoldsIsReadWholeWhateverItsBytes) {
  TPlayers players = ThreePlayers();
  players[2]["kx_block"] = ValueWithHeader(mKey, "kx_block", Header("USER", 6), 3, 40, false);
  players[2]["name"] = ValueWithHeader(mKey, "name", Header("KVPR", 8), 9, 40, true);
  Write(players);
  std::string file = FileBytes();
  const size_t last = file.rfind("KVPR");  // the last player's last value
  file[last + 8] ^= 0x10;
  WriteFile(file);
  std::remove((mUser.path() + "/prefs.dat.bak").c_str());
  testing::internal::CaptureStderr();
  const TPrefs prefs(false);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(prefs.WasDamaged());
  ASSERT_EQ(prefs.GetRestored().size(), 4u);
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_EQ(prefs.GetRestored()[slot], TPrefs::ERestored::kIntact) << slot;
  for (const auto& [key, value] : players[2]) {
    std::string read(value.size(), '\0');
    EXPECT_EQ(prefs.GetBinary(key.c_str(), read.data(), static_cast<unsigned>(read.size()), 1), 0);
    EXPECT_EQ(read, value) << key;
  }
}

}  // namespace
