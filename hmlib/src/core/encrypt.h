#pragma once

#include <vector>

#include "core/blowfish.h"
#include "core/str.h"

// The engine's cipher: Blowfish keyed from a 12-character Base64 key text, with binary and text
// (Base64) forms. EncryptBinary and DecryptBinary follow the size-query convention: they return 0
// when they wrote their output, otherwise the size needed (nothing written); pass a null output to
// ask for the size first.
class TEncrypt {
 public:
  // The key text is cut or padded with "A" to 12 characters and its last three are forced to "AAA"
  // (stored files depend on this): the key is 9 bytes decoded from it, the last two always zero.
  explicit TEncrypt(const str& keyText);

  // Output: the padded cipher text ((length rounded down to a multiple of 8) + 8 bytes), or with
  // base64 its Base64 text and a terminating zero byte.
  unsigned int EncryptBinary(const void* input, unsigned int length, void* output, unsigned int outputSize,
                             bool base64);
  // Output: the plain bytes; with base64 the input is Base64 text. The output may be the input
  // buffer. A wrong key or damaged input usually gives 0 bytes.
  unsigned int DecryptBinary(const void* input, unsigned int length, void* output, unsigned int outputSize,
                             bool base64);
  // Size of the last output actually written.
  unsigned int GetLastSize() const { return mLastSize; }
  // Decrypts Base64 text; the result ends at the first zero byte. "" when nothing deciphers.
  str DecryptStr(const str& text);

 private:
  std::vector<unsigned char> Decrypt(const void* input, unsigned int length, bool base64) const;

  TBlowfish mCipher;
  unsigned int mLastSize = 0;
};
