#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The Blowfish block cipher (64-bit blocks, 16 rounds) in electronic-codebook mode, with the block
// padding of PKCS #7. Blocks are two 32-bit halves read big-endian.
class TBlowfish {
 public:
  static constexpr size_t kBlockSize = 8;

  // The key schedule: any key length (bytes beyond the 72nd are unused; an empty key leaves the
  // initial tables unmixed). The cipher is unusable before Init.
  void Init(const unsigned char* key, size_t keyLength);

  void EncryptBlock(uint32_t& left, uint32_t& right) const;
  void DecryptBlock(uint32_t& left, uint32_t& right) const;

  // Appends 1 to 8 bytes of the pad count and encrypts: the result is length rounded down to a
  // multiple of 8, plus 8.
  std::vector<unsigned char> EncryptString(const void* input, size_t length) const;
  // Decrypts (a partial last block is completed with zeros) and strips the padding that the byte at
  // length - 1 names; a pad count outside 0 to length gives an empty result.
  std::vector<unsigned char> DecryptString(const void* input, size_t length) const;

 private:
  static constexpr int kRounds = 16;

  uint32_t F(uint32_t x) const;
  // Runs the block function over data, whose size is a multiple of the block size.
  void ForEachBlock(std::vector<unsigned char>& data,
                    void (TBlowfish::*block)(uint32_t&, uint32_t&) const) const;

  uint32_t mP[kRounds + 2] = {};
  uint32_t mS[4][256] = {};
};
