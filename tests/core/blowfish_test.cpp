/*
 * Checks the block cipher on single 64-bit blocks against known results, then through its padded
 * buffer calls. Test data is written as hex keys and 64-bit numbers, so small helpers turn keys
 * into bytes and split a block into the two 32-bit halves that the cipher changes in place. The
 * same helpers let the buffer tests look at one block of a longer output, or build a block with a
 * chosen pad byte, without going through the padding code. The key is set by Init before any block
 * is processed; after that the cipher is used as const.
 */
#include "core/blowfish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Takes two digits at a time, so "F0E1D2" gives F0, E1, D2. A last digit without a partner is
// ignored.
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The first byte ends up highest: 01 02 ... 08 reads as 0x0102030405060708. Needs eight readable
// bytes.
uint64_t ReadBlock(const unsigned char* bytes) {
  uint64_t block = 0;
  for (int i = 0; i < 8; ++i) block = block << 8 | bytes[i];
  return block;
}

// The inverse of ReadBlock: fills the vector from its end, taking the lowest byte each time.
std::vector<unsigned char> BlockBytes(uint64_t block) {
  std::vector<unsigned char> bytes(8);
  for (int i = 7; i >= 0; --i, block >>= 8) bytes[i] = static_cast<unsigned char>(block);
  return bytes;
}

// The upper 32 bits are the left half; swapping the halves here would miss every known result
// although round trips would still pass.
uint64_t Encrypt(const TBlowfish& cipher, uint64_t block) {
  uint32_t left = static_cast<uint32_t>(block >> 32);
  uint32_t right = static_cast<uint32_t>(block);
  cipher.EncryptBlock(left, right);
  return uint64_t{left} << 32 | right;
}

uint64_t Decrypt(const TBlowfish& cipher, uint64_t block) {
  uint32_t left = static_cast<uint32_t>(block >> 32);
  uint32_t right = static_cast<uint32_t>(block);
  cipher.DecryptBlock(left, right);
  return uint64_t{left} << 32 | right;
}

TBlowfish CipherWithKey(const std::vector<unsigned char>& key) {
  TBlowfish cipher;
  cipher.Init(key.data(), key.size());
  return cipher;
}

struct BlockVector {
  const char* key;
  uint64_t plain;
  uint64_t cipher;
};

// The published Blowfish vectors: 8-byte keys, then longer and shorter keys on one block.
const BlockVector kVectors[] = {
    {"0000000000000000", 0x0000000000000000, 0x4EF997456198DD78},
    {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
    {"3000000000000000", 0x1000000000000001, 0x7D856F9A613063F2},
    {"1111111111111111", 0x1111111111111111, 0x2466DD878B963C9D},
    {"0123456789ABCDEF", 0x1111111111111111, 0x61F9C3802281B096},
    {"1111111111111111", 0x0123456789ABCDEF, 0x7D0CC630AFDA1EC7},
    {"FEDCBA9876543210", 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
    {"7CA110454A1A6E57", 0x01A1D6D039776742, 0x59C68245EB05282B},
    {"0131D9619DC1376E", 0x5CD54CA83DEF57DA, 0xB1B8CC0B250F09A0},
    {"F0", 0xFEDCBA9876543210, 0xF9AD597C49DB005E},
    {"F0E1D2", 0xFEDCBA9876543210, 0xE9C2B70A1BC65CF3},
    {"F0E1D2C3B4A5968778", 0xFEDCBA9876543210, 0x15750E7A4F4EC577},
};

TEST(BlowfishTest, PublishedVectors) {
  for (const auto& v : kVectors) {
    const TBlowfish cipher = CipherWithKey(FromHex(v.key));
    EXPECT_EQ(Encrypt(cipher, v.plain), v.cipher) << "key " << v.key;
    EXPECT_EQ(Decrypt(cipher, v.cipher), v.plain) << "key " << v.key;
  }
}

TEST(BlowfishTest, BuffersAreBigEndianBlocksInCodebookMode) {
  const TBlowfish cipher = CipherWithKey(FromHex("0123456789ABCDEF"));
  const std::vector<unsigned char> plain = FromHex("11111111111111111111111111111111");
  const std::vector<unsigned char> out = cipher.EncryptString(plain.data(), plain.size());
  // Two blocks of input and one of padding. A shorter result has to stop the test here, as the
  // reads below reach byte 15.
  ASSERT_EQ(out.size(), 24u);
  EXPECT_EQ(ReadBlock(&out[0]), 0x61F9C3802281B096u);
  // Equal plain blocks give equal cipher blocks, since no block depends on the one before it.
  EXPECT_EQ(ReadBlock(&out[8]), 0x61F9C3802281B096u);
}

TEST(BlowfishTest, PaddingFillsTheLastBlockWithItsCount) {
  const TBlowfish cipher = CipherWithKey(FromHex("F0E1D2C3B4A5968778"));
  const std::vector<unsigned char> empty = cipher.EncryptString(nullptr, 0);
  ASSERT_EQ(empty.size(), 8u);
  // Decrypted as a bare block, the padding stays visible: eight bytes, each holding 8.
  EXPECT_EQ(Decrypt(cipher, ReadBlock(empty.data())), 0x0808080808080808u);

  // A whole block of input gets a whole block of padding: the same block as for no input.
  const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<unsigned char> sixteen = cipher.EncryptString(eight, 8);
  ASSERT_EQ(sixteen.size(), 16u);
  EXPECT_EQ(std::vector<unsigned char>(sixteen.begin() + 8, sixteen.end()), empty);

  for (size_t length = 0; length <= 17; ++length) {
    const std::vector<unsigned char> input(length, 0xAB);
    // Rounds down to whole blocks and adds one: 7 gives 8, 8 gives 16, 17 gives 24.
    EXPECT_EQ(cipher.EncryptString(input.data(), length).size(), length - length % 8 + 8) << length;
  }
}

TEST(BlowfishTest, RoundTripsEveryLength) {
  const TBlowfish cipher = CipherWithKey(FromHex("0011223344556677AA"));
  for (size_t length = 0; length <= 40; ++length) {
    std::vector<unsigned char> input(length);
    // Neighbouring bytes differ and the pattern shifts with the length, so misplaced or repeated
    // blocks show up.
    for (size_t i = 0; i < length; ++i) input[i] = static_cast<unsigned char>(i * 37 + length);
    const std::vector<unsigned char> encrypted = cipher.EncryptString(input.data(), input.size());
    EXPECT_EQ(cipher.DecryptString(encrypted.data(), encrypted.size()), input) << "length " << length;
  }
}

TEST(BlowfishTest, DecryptionTrustsOnlyThePadCount) {
  const TBlowfish cipher = CipherWithKey(FromHex("7CA110454A1A6E57"));
  // One block whose plain text is "ABCDEFG" and then the given pad byte.
  auto decrypt = [&](unsigned char last) {
    // The constant ends in a zero byte, so the OR puts the pad byte there.
    const std::vector<unsigned char> block = BlockBytes(Encrypt(cipher, 0x4142434445464700u | last));
    return cipher.DecryptString(block.data(), block.size());
  };
  EXPECT_EQ(decrypt(0), FromHex("4142434445464700"));  // nothing stripped
  // The count includes the pad byte itself: 3 removes "F", "G" and the 3.
  EXPECT_EQ(decrypt(3), FromHex("4142434445"));        // the other pad bytes are not checked
  EXPECT_TRUE(decrypt(8).empty());
  // A count above the block size empties the whole result. 128 and 255 would turn negative if the
  // byte were read as signed.
  for (unsigned char outOfRange : {9, 127, 128, 255}) {
    EXPECT_TRUE(decrypt(outOfRange).empty()) << int{outOfRange};
  }
  EXPECT_TRUE(cipher.DecryptString(nullptr, 0).empty());
}

TEST(BlowfishTest, CutCipherTextYieldsNoMoreThanItsLength) {
  const TBlowfish cipher = CipherWithKey(FromHex("0123456789ABCDEF"));
  const std::vector<unsigned char> sealed = cipher.EncryptString("abcdefgh", 8);
  // Lengths 1 to 15 cut inside either block or, at 8, between them, where the "h" (104) stands in
  // the place of a pad count. Only the bound on the size is checked, not the content.
  for (size_t length = 1; length < sealed.size(); ++length) {
    EXPECT_LE(cipher.DecryptString(sealed.data(), length).size(), length);
  }
}

}  // namespace
