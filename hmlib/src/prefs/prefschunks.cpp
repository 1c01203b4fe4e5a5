/*
 * Finds chunk boundaries in possibly damaged bytes and tests records by deciphering them. A header
 * counts as sound when its tag matches exactly and its length passes LengthFits; the scan, the
 * form vote and the end test all build on that. The form set through SetForm narrows which "USER"
 * lengths pass, so it changes the result of later searches. The decipher methods check no bounds:
 * offset and length must already lie within the bytes. They share one cipher, whose last size must
 * be read before its next call.
 */
#include "prefs/prefschunks.h"

#include <cstring>

#include "core/encrypt.h"
#include "core/littleendian.h"
#include "prefs/prefs.h"
#include "prefs/prefsformat.h"

namespace pf = prefsformat;

TPrefsChunks::EKind TPrefsChunks::KindOf(const char* tag) {
  if (std::memcmp(tag, pf::kInstallTag, 4) == 0) return EKind::kInstall;
  if (std::memcmp(tag, pf::kUserTag, 4) == 0) return EKind::kUser;
  if (std::memcmp(tag, pf::kValueTag, 4) == 0) return EKind::kValue;
  return EKind::kNone;
}

TPrefsChunks::EKind TPrefsChunks::KindByLetter(char letter) {
  switch (letter) {
    case 'I':
      return EKind::kInstall;
    case 'U':
      return EKind::kUser;
    case 'K':
      return EKind::kValue;
    default:
      return EKind::kNone;
  }
}

TPrefsChunks::EForm TPrefsChunks::VoteForm(size_t from) const {
  size_t plain = 0, checked = 0;
  for (size_t offset = from; offset < mBytes.size();) {
    EKind kind;
    uint32_t length;
    if (!SoundHeader(offset, &kind, &length)) {
      offset = NextSoundHeader(offset + 1);
      continue;
    }
    // Three chunks of each form give kChecked, since a tie goes to the form with checks.
    if (kind == EKind::kUser) ++(length == pf::kCheckedUserSize ? checked : plain);
    // Skipping the payload keeps header-like bytes inside a record from voting.
    offset += pf::kHeaderSize + length;
  }
  if (plain + checked == 0) return EForm::kUnknown;
  return checked >= plain ? EForm::kChecked : EForm::kPlain;
}

size_t TPrefsChunks::UserChunkSize() const {
  return pf::kHeaderSize + (mForm == EForm::kChecked ? pf::kCheckedUserSize : pf::kPlainUserSize);
}

bool TPrefsChunks::LengthFits(EKind kind, uint64_t length, size_t offset) const {
  // The header test comes first because the second subtraction would wrap around with fewer bytes
  // left than a header.
  if (mBytes.size() - offset < pf::kHeaderSize || length > mBytes.size() - offset - pf::kHeaderSize)
    return false;
  if (kind != EKind::kUser) return length >= 8 && length % 8 == 0 && length <= TPrefs::kMaxChunkSize;
  return (mForm != EForm::kPlain && length == pf::kCheckedUserSize) ||
         (mForm != EForm::kChecked && length == pf::kPlainUserSize);
}

bool TPrefsChunks::SoundHeader(size_t offset, EKind* kind, uint32_t* length) const {
  if (mBytes.size() - offset < pf::kHeaderSize) return false;
  const char* header = mBytes.data() + offset;
  *kind = KindOf(header);
  *length = hmReadU32LE(header + 4);
  return *kind != EKind::kNone && LengthFits(*kind, *length, offset);
}

size_t TPrefsChunks::NextSoundHeader(size_t from) const {
  EKind kind;
  uint32_t length;
  // Steps by single bytes, since lost or added bytes can leave a header at any offset.
  for (size_t offset = from; offset + pf::kHeaderSize <= mBytes.size(); ++offset)
    if (SoundHeader(offset, &kind, &length)) return offset;
  return mBytes.size();
}

bool TPrefsChunks::ChunkFollows(size_t offset) const {
  if (offset == mBytes.size()) return true;
  if (mBytes.size() - offset < pf::kHeaderSize) return false;
  // One letter is enough here, so a following chunk with damage in the rest of its tag still
  // confirms the end.
  const EKind named = KindByLetter(mBytes[offset]);
  return named != EKind::kNone && LengthFits(named, hmReadU32LE(mBytes.data() + offset + 4), offset);
}

bool TPrefsChunks::EndsWhereItSays(size_t offset, EKind kind, uint64_t length) const {
  const size_t payload = offset + pf::kHeaderSize;
  // LengthFits must run first: it keeps payload + length within the bytes for the two calls after
  // it.
  return LengthFits(kind, length, offset) && NextSoundHeader(payload) >= payload + length &&
         ChunkFollows(payload + length);
}

// A length grown by whole blocks takes in the chunks after it, whose last block deciphers as padding: no
// sound header may lie among the bytes.
bool TPrefsChunks::Decipher(size_t offset, size_t length, std::string& plain) {
  return NextSoundHeader(offset) >= offset + length && DecipherWhole(offset, length, plain);
}

bool TPrefsChunks::DecipherWhole(size_t offset, size_t length, std::string& plain) {
  const char* cipher = mBytes.data() + offset;
  const auto size = static_cast<unsigned>(length);
  plain.assign(length, '\0');
  if (mCipher.DecryptBinary(cipher, size, plain.data(), size, false) != 0) return false;
  // Cut to the plain size before enciphering again, or the padding would be enciphered as text. 13
  // plain bytes fill 16 enciphered ones, 16 fill 24.
  plain.resize(mCipher.GetLastSize());
  std::string again(length, '\0');
  return mCipher.EncryptBinary(plain.data(), static_cast<unsigned>(plain.size()), again.data(), size,
                               false) == 0 &&
         mCipher.GetLastSize() == length && std::memcmp(again.data(), cipher, length) == 0;
}

bool TPrefsChunks::DecipherLikeTheFormat(size_t offset, size_t length, std::string& plain) {
  const auto size = static_cast<unsigned>(length);
  plain.assign(length, '\0');
  // No second enciphering here, so a true result doesn't prove the bytes undamaged.
  if (mCipher.DecryptBinary(mBytes.data() + offset, size, plain.data(), size, false) != 0 ||
      mCipher.GetLastSize() == 0)
    return false;
  plain.resize(mCipher.GetLastSize());
  return true;
}
