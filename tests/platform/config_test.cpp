/*
 * Checks the configuration map behind TPlatform and the cheat mode entry derived from it. Setting
 * the encryption key or the cheat code can trigger the decision: the code is deciphered with the
 * key and compared with the computer's identity, giving "1" or "0". The map is shared by the whole
 * program, so tests clear it around themselves.
 */
#include "platform/config.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/encrypt.h"
#include "platform/platform.h"

namespace {

const char kKey[] = "Tolvash+key";
const char kComputer[] = "0123456789abcdef";
// A default that no test stores, which tells a missing entry from one that is present but empty.
const char kUnset[] = "<unset>";

// A cheat code: the computer's identity enciphered with the preference key, as Base64 text.
str CheatCodeFor(const str& computerId, const str& keyText) {
  TEncrypt cipher(keyText);
  // The first call, without a buffer, only asks for the size needed; the second fills the buffer
  // and returns 0 on success.
  const unsigned size = cipher.EncryptBinary(computerId.c_str(), computerId.length(), nullptr, 0, true);
  std::vector<char> text(size);
  EXPECT_EQ(cipher.EncryptBinary(computerId.c_str(), computerId.length(), text.data(), size, true), 0u);
  return str(text.data());
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { TConfig::Clear(); }
  void TearDown() override { TConfig::Clear(); }

  static str CheatMode() { return TPlatform::GetConfig(TPlatform::kCheatMode, kUnset); }
};

// Looking a key up must not insert it, as operator[] of a map would. Keys are case-sensitive.
TEST_F(ConfigTest, GetConfigOfAnUnsetKeyGivesTheDefaultAndAddsNothing) {
  EXPECT_STREQ(TPlatform::GetConfig("never", "d").c_str(), "d");
  EXPECT_EQ(TConfig::mConfigMap.count("never"), 0u);
  TPlatform::SetConfig("gamename", "tolvash");
  EXPECT_STREQ(TPlatform::GetConfig("gamename", "d").c_str(), "tolvash");
  EXPECT_STREQ(TPlatform::GetConfig("GameName", "d").c_str(), "d");
}

// The key creates an empty code entry, yet cheat mode stays undecided as long as there is no code
// to decipher.
TEST_F(ConfigTest, EncryptionKeyAloneAddsAnEmptyCheatCode) {
  TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
  EXPECT_STREQ(TPlatform::GetConfig("cheatcode", "default").c_str(), "");
  EXPECT_STREQ(CheatMode().c_str(), kUnset);
}

struct CheatCase {
  const char* name;
  const char* codeFor;  // the computer the code was made for; null: a code that deciphers to nothing
  bool codeFirst;
  const char* expected;
};

// The decision falls when the second of key and code arrives, whichever that is. A code made for
// "fedcba9876543210" deciphers well but differs from kComputer, so it gives "0".
TEST_F(ConfigTest, CheatModeInEveryOrderOfArrival) {
  const CheatCase cases[] = {
      {"code first", kComputer, true, "1"},
      {"key first", kComputer, false, "1"},
      {"another computer, code first", "fedcba9876543210", true, "0"},
      {"another computer, key first", "fedcba9876543210", false, "0"},
      {"undecipherable", nullptr, true, "0"},
  };
  for (const CheatCase& c : cases) {
    // Without this, the mode decided by the previous row would still be there when the code-first
    // rows expect none.
    TConfig::Clear();
    TPlatform::SetConfig(TPlatform::kComputerId, kComputer);
    const str code = c.codeFor ? CheatCodeFor(c.codeFor, kKey) : str("not*a*cheat*code");
    if (c.codeFirst) {
      TPlatform::SetConfig("cheatcode", code);
      EXPECT_STREQ(CheatMode().c_str(), kUnset) << c.name;
      TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
    } else {
      TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
      TPlatform::SetConfig("cheatcode", code);
    }
    EXPECT_STREQ(CheatMode().c_str(), c.expected) << c.name;
    EXPECT_STREQ(TPlatform::GetConfig("cheatcode", "").c_str(), code.c_str()) << c.name;
  }
}

// The mode is not fixed once decided: the same code that gave "1" under kKey gives "0" under
// another key.
TEST_F(ConfigTest, CheatCodeForAnotherKeyTurnsCheatModeOff) {
  TPlatform::SetConfig(TPlatform::kComputerId, kComputer);
  TPlatform::SetConfig("cheatcode", CheatCodeFor(kComputer, kKey));
  TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
  EXPECT_STREQ(CheatMode().c_str(), "1");
  // An empty code leaves the decision standing; a new key decides again.
  TPlatform::SetConfig("cheatcode", "");
  EXPECT_STREQ(CheatMode().c_str(), "1");
  TPlatform::SetConfig("cheatcode", CheatCodeFor(kComputer, kKey));
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "Another+key");
  EXPECT_STREQ(CheatMode().c_str(), "0");
}

// No identity is set here, so it reads as empty. A failed decipherment must count as a mismatch,
// or its empty outcome would equal the empty identity and turn cheat mode on.
TEST_F(ConfigTest, UndecipherableCodeNeverMatchesAnUnknownComputer) {
  TPlatform::SetConfig("cheatcode", "not*a*cheat*code");
  TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
  EXPECT_STREQ(CheatMode().c_str(), "0");
  EXPECT_STREQ(TPlatform::GetConfig(TPlatform::kComputerId, kUnset).c_str(), "");
}

// Any non-zero leading number enables, negative ones too; text without one counts as 0, and so
// does a missing key.
TEST_F(ConfigTest, IsEnabledReadsALeadingNumber) {
  const std::pair<const char*, bool> cases[] = {{"12abc", true}, {"abc", false}, {"0", false},
                                                {"1", true},     {"-3", true},   {"", false}};
  for (const auto& [value, enabled] : cases) {
    TPlatform::SetConfig("flag", value);
    EXPECT_EQ(TPlatform::IsEnabled("flag"), enabled) << value;
  }
  EXPECT_FALSE(TPlatform::IsEnabled("missing"));
}

}  // namespace
