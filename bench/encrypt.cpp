/*
 * Measures the throughput of Blowfish encryption and decryption and of Base64 encoding and
 * decoding on a 64 KiB buffer, and the cost of constructing a TEncrypt. A fixed formula builds the
 * sample data before the timed loops, so runs work on the same input. The decrypting and decoding
 * benchmarks read what one call of the matching encrypting or encoding function made during setup.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "core/base64.h"
#include "core/blowfish.h"
#include "core/encrypt.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::vector<unsigned char> SampleBytes(size_t size) {
  std::vector<unsigned char> bytes(size);
  // Since 131 is odd, each block of 256 bytes holds every value once, and i >> 8 shifts the next
  // block by one: byte 0 is 0 and byte 256 is 1.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 131 + (i >> 8));
  return bytes;
}

TBlowfish KeyedCipher() {
  const unsigned char key[9] = {0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0, 0};
  TBlowfish cipher;
  cipher.Init(key, sizeof key);
  return cipher;
}

void BM_BlowfishEncrypt(benchmark::State& state) {
  const TBlowfish cipher = KeyedCipher();
  const std::vector<unsigned char> plain = SampleBytes(kBufferSize);
  for (auto _ : state) benchmark::DoNotOptimize(cipher.EncryptString(plain.data(), plain.size()));
  state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(BM_BlowfishEncrypt);

void BM_BlowfishDecrypt(benchmark::State& state) {
  const TBlowfish cipher = KeyedCipher();
  const std::vector<unsigned char> plain = SampleBytes(kBufferSize);
  const std::vector<unsigned char> sealed = cipher.EncryptString(plain.data(), plain.size());
  for (auto _ : state) benchmark::DoNotOptimize(cipher.DecryptString(sealed.data(), sealed.size()));
  state.SetBytesProcessed(state.iterations() * sealed.size());
}
BENCHMARK(BM_BlowfishDecrypt);

// The key schedule: 521 block encryptions each time a TEncrypt is made.
void BM_EncryptKeySchedule(benchmark::State& state) {
  for (auto _ : state) {
    TEncrypt cipher("Tolvash+key");
    benchmark::DoNotOptimize(cipher);
  }
}
BENCHMARK(BM_EncryptKeySchedule);

void BM_Base64Encode(benchmark::State& state) {
  const std::vector<unsigned char> bytes = SampleBytes(kBufferSize);
  std::vector<char> text(Base64EncodeGetLength(bytes.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Base64Encode(text.data(), bytes.data(), bytes.size()));
    // Makes the compiler treat the writes into text as observed; DoNotOptimize alone covers just
    // the returned value.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state) {
  const std::vector<unsigned char> bytes = SampleBytes(kBufferSize);
  std::vector<char> text(Base64EncodeGetLength(bytes.size()));
  Base64Encode(text.data(), bytes.data(), bytes.size());
  std::vector<unsigned char> decoded(Base64DecodeGetLength(text.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Base64Decode(decoded.data(), text.data(), text.size()));
    benchmark::ClobberMemory();
  }
  // Counts the characters read, not the bytes decoded, so this rate is not in the encoder's unit.
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Base64Decode);

}  // namespace
