// Base64 text and cipher text: decoded and deciphered every way the engine does, with a key taken from
// the input; and the input enciphered and encoded must come back unchanged.
#include <algorithm>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/encrypt.h"
#include "require.h"

namespace {

constexpr size_t kKeyTextLength = 12;

// Output of the size the size query asks for, as the engine's callers make it.
std::vector<unsigned char> Decipher(TEncrypt& cipher, const std::string& input, bool base64) {
  const unsigned needed = cipher.DecryptBinary(input.data(), input.size(), nullptr, 0, base64);
  std::vector<unsigned char> out(needed);
  if (needed) cipher.DecryptBinary(input.data(), input.size(), out.data(), needed, base64);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t keyLength = std::min(size, kKeyTextLength);
  TEncrypt cipher(str(reinterpret_cast<const char*>(data), keyLength));
  const std::string input(reinterpret_cast<const char*>(data) + keyLength, size - keyLength);

  std::vector<unsigned char> decoded(Base64DecodeGetLength(input.size()));
  const unsigned long decodedSize = Base64Decode(decoded.data(), input.data(), input.size());
  Require(decodedSize <= decoded.size(), "Base64 decoding counts more bytes than it has room for");
  Decipher(cipher, input, false);
  Decipher(cipher, input, true);
  cipher.DecryptStr(str(input.data(), input.size()));

  std::string encoded(Base64EncodeGetLength(input.size()), '\0');
  encoded.resize(
      Base64Encode(encoded.data(), reinterpret_cast<const unsigned char*>(input.data()), input.size()));
  std::vector<unsigned char> back(Base64DecodeGetLength(encoded.size()));
  back.resize(Base64Decode(back.data(), encoded.data(), encoded.size()));
  Require(std::string(back.begin(), back.end()) == input, "Base64 does not come back unchanged");

  for (const bool base64 : {false, true}) {
    const unsigned needed = cipher.EncryptBinary(input.data(), input.size(), nullptr, 0, base64);
    std::string enciphered(needed, '\0');
    Require(cipher.EncryptBinary(input.data(), input.size(), enciphered.data(), needed, base64) == 0,
            "Enciphering fails with the room it asked for");
    if (base64) enciphered.resize(enciphered.size() - 1);  // the terminating zero byte
    const std::vector<unsigned char> plain = Decipher(cipher, enciphered, base64);
    Require(std::string(plain.begin(), plain.end()) == input, "Cipher text does not come back unchanged");
  }
  return 0;
}
