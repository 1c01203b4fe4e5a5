/*
 * Encrypts and decrypts byte buffers with Blowfish. Init turns the key into the subkeys mP and the
 * boxes mS, which the other methods only read, so it has to run first. The string methods bring a
 * buffer to whole blocks and pass it to ForEachBlock, which runs the chosen block function in
 * place on each 8 bytes.
 */
#include "core/blowfish.h"

#include <cstring>

#include "core/blowfishtables.h"

namespace {

uint32_t ReadBigEndian(const unsigned char* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

void WriteBigEndian(uint32_t word, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(word >> 24);
  bytes[1] = static_cast<unsigned char>(word >> 16);
  bytes[2] = static_cast<unsigned char>(word >> 8);
  bytes[3] = static_cast<unsigned char>(word);
}

}  // namespace

// Starts from the constant tables each time, so an earlier key leaves no trace in a new schedule.
void TBlowfish::Init(const unsigned char* key, size_t keyLength) {
  std::memcpy(mP, kBlowfishInitialP, sizeof mP);
  std::memcpy(mS, kBlowfishInitialS, sizeof mS);
  if (keyLength > 0) {
    size_t next = 0;
    for (uint32_t& p : mP) {
      uint32_t word = 0;
      for (int i = 0; i < 4; ++i) {
        // The key repeats until all 18 words are filled: a 5-byte key supplies bytes 0 1 2 3, then
        // 4 0 1 2.
        word = word << 8 | key[next];
        next = (next + 1) % keyLength;
      }
      p ^= word;
    }
  }
  // The halves carry over from each step to the next, through mP and on into mS, and every result
  // is stored before the next encryption uses the tables. Changing this order would give a
  // different cipher.
  uint32_t left = 0;
  uint32_t right = 0;
  for (int i = 0; i < kRounds + 2; i += 2) {
    EncryptBlock(left, right);
    mP[i] = left;
    mP[i + 1] = right;
  }
  for (auto& box : mS) {
    for (int i = 0; i < 256; i += 2) {
      EncryptBlock(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

uint32_t TBlowfish::F(uint32_t x) const {
  // The sums must wrap modulo 2^32, as unsigned arithmetic does.
  return ((mS[0][x >> 24] + mS[1][x >> 16 & 0xFF]) ^ mS[2][x >> 8 & 0xFF]) + mS[3][x & 0xFF];
}

void TBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left ^ mP[0];
  uint32_t r = right;
  // Two rounds a pass: the halves trade roles instead of being swapped, and cross over once at the
  // end.
  for (int i = 1; i <= kRounds; i += 2) {
    r ^= F(l) ^ mP[i];
    l ^= F(r) ^ mP[i + 1];
  }
  left = r ^ mP[kRounds + 1];
  right = l;
}

// Takes the subkeys in reverse, mP[17] first and mP[0] last. F needs no inverse, since it is only
// XORed in.
void TBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left ^ mP[kRounds + 1];
  uint32_t r = right;
  for (int i = kRounds; i >= 1; i -= 2) {
    r ^= F(l) ^ mP[i];
    l ^= F(r) ^ mP[i - 1];
  }
  left = r ^ mP[0];
  right = l;
}

void TBlowfish::ForEachBlock(std::vector<unsigned char>& data,
                             void (TBlowfish::*block)(uint32_t&, uint32_t&) const) const {
  for (size_t at = 0; at < data.size(); at += kBlockSize) {
    uint32_t left = ReadBigEndian(&data[at]);
    uint32_t right = ReadBigEndian(&data[at + 4]);
    (this->*block)(left, right);
    WriteBigEndian(left, &data[at]);
    WriteBigEndian(right, &data[at + 4]);
  }
}

std::vector<unsigned char> TBlowfish::EncryptString(const void* input, size_t length) const {
  // From 1 to 8, never 0: 13 bytes get three 3s, while 16 bytes get a whole block of 8s, so there
  // is always a count to read back.
  const size_t pad = kBlockSize - length % kBlockSize;
  std::vector<unsigned char> data(length + pad, static_cast<unsigned char>(pad));
  if (length) std::memcpy(data.data(), input, length);
  ForEachBlock(data, &TBlowfish::EncryptBlock);
  return data;
}

std::vector<unsigned char> TBlowfish::DecryptString(const void* input, size_t length) const {
  // Without this, length - 1 below would wrap around.
  if (length == 0) return {};
  std::vector<unsigned char> data((length + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
  std::memcpy(data.data(), input, length);
  ForEachBlock(data, &TBlowfish::DecryptBlock);
  // Read as signed, so a byte of 128 or more turns negative and is refused. With length 16 and a
  // last byte of 3, 13 bytes remain.
  const int pad = static_cast<int8_t>(data[length - 1]);
  if (pad < 0 || static_cast<size_t>(pad) > length) return {};
  data.resize(length - pad);
  return data;
}
