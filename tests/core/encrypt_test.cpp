/*
 * Checks the keyed encryption wrapper: how a key text becomes a cipher key, how callers size their
 * buffers, and that data survives the trip in binary and base64 form. Calls follow one protocol: a
 * null or too small buffer returns the size needed, while 0 means the output was written and
 * GetLastSize tells how long it is. Base64 output carries a closing zero byte that counts in that
 * size but is left out when the text is decrypted.
 */
#include "core/encrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const char kSample[] = "A record of the preference file";

// The sample is 32 bytes with its closing zero, so it seals to 40 and fits the 64 offered. The
// buffer is then cut to the size written, so that comparisons don't include unused bytes.
std::vector<unsigned char> EncryptSample(TEncrypt& cipher) {
  std::vector<unsigned char> out(64);
  EXPECT_EQ(cipher.EncryptBinary(kSample, sizeof kSample, out.data(), out.size(), false), 0u);
  out.resize(cipher.GetLastSize());
  return out;
}

std::vector<unsigned char> EncryptSample(const char* keyText) {
  TEncrypt cipher(keyText);
  return EncryptSample(cipher);
}

TEST(EncryptTest, KeyTextsThatGiveTheSameKey) {
  const std::vector<std::vector<const char*>> sameKey = {
      // Nine zero bytes.
      {"", "A", "AAAAAAAAA", "AAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAxyz"},
      // Only the first nine characters count.
      {"Tolvash+key", "Tolvash+kAAA", "Tolvash+kXYZ", "Tolvash+kAAAmore", "Tolvash+kAAB"},
  };
  // Equal output for the same input stands in for equal keys, which the test has no way to read.
  for (const auto& group : sameKey) {
    const std::vector<unsigned char> expected = EncryptSample(group[0]);
    for (const char* keyText : group) EXPECT_EQ(EncryptSample(keyText), expected) << keyText;
  }
  // The ninth character still counts: changing it alone changes the output.
  EXPECT_NE(EncryptSample("Tolvash+k"), EncryptSample("Tolvash+j"));
  EXPECT_NE(EncryptSample("Tolvash+k"), EncryptSample("AAAAAAAAA"));
}

TEST(EncryptTest, KeyIsTheBase64OfTheKeyText) {
  // "QUJDREVGR0hJ" is "ABCDEFGHI"; with its last three characters forced to "AAA" the key is
  // "ABCDEF", then "D" from "RAAA", then two zero bytes.
  const unsigned char key[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'D', 0, 0};
  // A bare cipher given the expected key bytes must match the wrapper byte for byte, which also
  // shows that the binary form adds nothing around the cipher text.
  TBlowfish expected;
  expected.Init(key, sizeof key);
  const std::vector<unsigned char> direct = expected.EncryptString(kSample, sizeof kSample);
  EXPECT_EQ(EncryptSample("QUJDREVGR0hJ"), direct);

  const unsigned char zeros[9] = {};
  expected.Init(zeros, sizeof zeros);
  EXPECT_EQ(EncryptSample(""), expected.EncryptString(kSample, sizeof kSample));
}

TEST(EncryptTest, SizeQueryWritesNothingAndKeepsTheLastSize) {
  struct Case {
    unsigned length;
    bool base64;
    unsigned needed;
  };
  // Binary sizes are padded up to the next whole block, so 8 bytes need 16. Base64 turns each
  // three bytes begun into four characters and adds the zero byte: 16 bytes give 24 characters, so
  // 25.
  const Case cases[] = {
      {0, false, 8}, {7, false, 8}, {8, false, 16}, {9, false, 16},
      {0, true, 13}, {7, true, 13}, {8, true, 25},  {17, true, 33},
  };
  const std::vector<unsigned char> input(20, 'x');
  for (const Case& c : cases) {
    TEncrypt cipher("Tolvash+key");
    EXPECT_EQ(cipher.EncryptBinary(input.data(), c.length, nullptr, 0, c.base64), c.needed) << c.length;
    // One byte short is the tightest size that must still be refused; the 0xEE filling shows that
    // nothing was written, not even in part.
    std::vector<unsigned char> tooSmall(c.needed - 1, 0xEE);
    EXPECT_EQ(cipher.EncryptBinary(input.data(), c.length, tooSmall.data(), tooSmall.size(), c.base64),
              c.needed);
    EXPECT_EQ(tooSmall, std::vector<unsigned char>(c.needed - 1, 0xEE));
    EXPECT_EQ(cipher.GetLastSize(), 0u);

    std::vector<unsigned char> exact(c.needed, 0xEE);
    EXPECT_EQ(cipher.EncryptBinary(input.data(), c.length, exact.data(), exact.size(), c.base64), 0u);
    EXPECT_EQ(cipher.GetLastSize(), c.needed);
    if (c.base64) {
      EXPECT_EQ(exact.back(), 0);
      EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(exact.data())), c.needed - 1);
    }
    // A query after a success must leave the size of that success in place.
    EXPECT_EQ(cipher.EncryptBinary(input.data(), 1, nullptr, 0, false), 8u);
    EXPECT_EQ(cipher.GetLastSize(), c.needed);
  }
}

TEST(EncryptTest, SizesBeyondThirtyTwoBitsAreRefused) {
  TEncrypt cipher("Tolvash+key");
  constexpr unsigned kMax = std::numeric_limits<unsigned>::max();
  unsigned char buffer[16];
  // Padding this length would give exactly 2^32, which wraps to 0 in 32 bits. The buffer really
  // holds 16 bytes, so the call has to refuse before it reads or writes.
  EXPECT_EQ(cipher.EncryptBinary(buffer, kMax, buffer, kMax, false), kMax);
  // Here the base64 growth overflows: 0xC0000000 bytes times 4/3 is already 2^32, before padding
  // and the zero byte.
  EXPECT_EQ(cipher.EncryptBinary(buffer, 0xC0000000u, buffer, kMax, true), kMax);
  EXPECT_EQ(cipher.GetLastSize(), 0u);
}

TEST(EncryptTest, RoundTripsEveryLengthPlainAndBase64) {
  TEncrypt cipher("Tolvash+key");
  for (bool base64 : {false, true}) {
    for (unsigned length = 0; length <= 40; ++length) {
      std::vector<unsigned char> input(length);
      for (unsigned i = 0; i < length; ++i) input[i] = static_cast<unsigned char>(255 - i * 7);
      // The query sizes the buffer, and the second call with the same input fills it.
      std::vector<unsigned char> sealed(cipher.EncryptBinary(input.data(), length, nullptr, 0, base64));
      ASSERT_EQ(cipher.EncryptBinary(input.data(), length, sealed.data(), sealed.size(), base64), 0u);
      const unsigned sealedLength = base64 ? sealed.size() - 1 : sealed.size();  // without the zero byte

      // The query gives the exact plain length, without the padding: 5 bytes sealed into 8 ask for
      // 5.
      const unsigned needed = cipher.DecryptBinary(sealed.data(), sealedLength, nullptr, 0, base64);
      EXPECT_EQ(needed, length == 0 ? 0u : length);
      // In place: the sealed buffer is always large enough for what it decrypts to.
      ASSERT_EQ(cipher.DecryptBinary(sealed.data(), sealedLength, sealed.data(), sealedLength, base64), 0u);
      EXPECT_EQ(cipher.GetLastSize(), length);
      EXPECT_EQ(std::vector<unsigned char>(sealed.begin(), sealed.begin() + length), input)
          << "length " << length << (base64 ? " base64" : "");
    }
  }
}

// Returns the base64 text alone: the closing zero byte is written into the string, then removed,
// as the string keeps its own.
std::string SealText(TEncrypt& cipher, const std::string& plain) {
  std::string text(cipher.EncryptBinary(plain.data(), plain.size(), nullptr, 0, true), '\0');
  EXPECT_EQ(cipher.EncryptBinary(plain.data(), plain.size(), &text[0], text.size(), true), 0u);
  text.pop_back();
  return text;
}

TEST(EncryptTest, DecryptStrEndsAtTheFirstZeroByte) {
  TEncrypt cipher("Tolvash+key");
  // Sixteen characters fill two blocks and bring no zero byte along, so the text's end has to come
  // from the decrypted length.
  EXPECT_EQ(cipher.DecryptStr(SealText(cipher, "0123456789ABCDEF").c_str()), str("0123456789ABCDEF"));
  // The length is given explicitly, since a plain literal would already end at its inner zero.
  EXPECT_EQ(cipher.DecryptStr(SealText(cipher, std::string("abc\0def", 7)).c_str()), str("abc"));
  EXPECT_EQ(cipher.DecryptStr(SealText(cipher, std::string("id\0", 3)).c_str()), str("id"));
  EXPECT_EQ(cipher.DecryptStr(""), str(""));
}

TEST(EncryptTest, AnotherKeyDoesNotGiveThePlainText) {
  TEncrypt sealer("Tolvash+key");
  TEncrypt other("Other+key");
  const std::string sealed = SealText(sealer, "the computer's identity");
  EXPECT_NE(other.DecryptStr(sealed.c_str()), str("the computer's identity"));
}

}  // namespace
