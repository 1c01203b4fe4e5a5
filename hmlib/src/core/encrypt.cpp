/*
 * Encrypts and decrypts with a Blowfish key derived from a short Base64 text. The constructor
 * fixes the key once; both directions then go through the same cipher object, with Base64 as an
 * optional outer layer. A call that writes its output records the size in mLastSize, while size
 * queries leave it alone.
 */
#include "core/encrypt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/base64.h"
#include "core/debug.h"

namespace {

constexpr unsigned kKeyTextLength = 12;
constexpr unsigned kKeyTextMaterial = 9;
const char kKeyTextFill[] = "AAAAAAAAAAAA";

}  // namespace

TEncrypt::TEncrypt(const str& keyText) {
  str text = keyText;
  if (text.length() != kKeyTextLength) text = (text + kKeyTextFill).substr(0, kKeyTextLength);
  // "A" is the Base64 digit for zero, so forcing the last three characters clears the final 18
  // bits of the key: "abcdefghijkl" becomes "abcdefghiAAA".
  if (text.substr(kKeyTextMaterial) != str(kKeyTextFill + kKeyTextMaterial))
    text = text.substr(0, kKeyTextMaterial) + (kKeyTextFill + kKeyTextMaterial);
  unsigned char key[kKeyTextLength / 4 * 3];
  Base64Decode(key, text.c_str(), kKeyTextLength);
  mCipher.Init(key, sizeof key);
}

unsigned int TEncrypt::EncryptBinary(const void* input, unsigned int length, void* output,
                                     unsigned int outputSize, bool base64) {
  // Padding is added even to whole blocks, so 5 bytes become 8 and 8 become 16. The 64-bit type
  // keeps lengths near the unsigned limit from wrapping to a small size.
  const uint64_t cipherSize = uint64_t{length} - length % TBlowfish::kBlockSize + TBlowfish::kBlockSize;
  const uint64_t needed = base64 ? Base64EncodeGetLength(cipherSize) + 1 : cipherSize;
  constexpr uint64_t kMaxSize = std::numeric_limits<unsigned int>::max();
  if (needed > kMaxSize) {
    WriteDbg("EncryptBinary: %u bytes are too many to encrypt", length);
    return kMaxSize;
  }
  if (!output || outputSize < needed) return static_cast<unsigned int>(needed);

  const std::vector<unsigned char> cipher = mCipher.EncryptString(input, length);
  if (base64) {
    char* text = static_cast<char*>(output);
    text[Base64Encode(text, cipher.data(), cipher.size())] = '\0';
  } else {
    std::memcpy(output, cipher.data(), cipher.size());
  }
  mLastSize = static_cast<unsigned int>(needed);
  return 0;
}

std::vector<unsigned char> TEncrypt::Decrypt(const void* input, unsigned int length, bool base64) const {
  if (!base64) return mCipher.DecryptString(input, length);
  std::vector<unsigned char> bytes(Base64DecodeGetLength(length));
  const unsigned long decoded = Base64Decode(bytes.data(), static_cast<const char*>(input), length);
  return mCipher.DecryptString(bytes.data(), decoded);
}

unsigned int TEncrypt::DecryptBinary(const void* input, unsigned int length, void* output,
                                     unsigned int outputSize, bool base64) {
  // The whole input is decrypted even for a size query, since only the result tells the plain
  // length. The separate vector is what lets output and input be the same buffer.
  const std::vector<unsigned char> plain = Decrypt(input, length, base64);
  const auto size = static_cast<unsigned int>(plain.size());
  if (!output || outputSize < size) return size;
  if (size) std::memcpy(output, plain.data(), size);
  mLastSize = size;
  return 0;
}

str TEncrypt::DecryptStr(const str& text) {
  const std::vector<unsigned char> plain = Decrypt(text.c_str(), text.length(), true);
  if (plain.empty()) return str();
  // Counts the full plain text, including what follows the zero byte where the returned string
  // stops.
  mLastSize = static_cast<unsigned int>(plain.size());
  const auto end = std::find(plain.begin(), plain.end(), 0);
  return str(reinterpret_cast<const char*>(plain.data()), static_cast<unsigned long>(end - plain.begin()));
}
