/*
 * Keeps preferences in memory as slots of keys and byte values, and decides when changes are
 * written. Slot 0 belongs to user -1 and user n has slot n + 1. The setters all end in SetValue,
 * which checks the limits, stores the bytes and saves if asked; the getters look the slot up with
 * FindSlot. While a batch is open, Save only puts the store on a list shared by all stores, which
 * is written when the last batch closes.
 */
#include "prefs/prefs.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/debug.h"
#include "platform/platform.h"
#include "prefs/prefsformat.h"

TPrefs::TPrefs(bool canSave)
    : TEncrypt(TPlatform::GetConfig(TPlatform::kEncryptionKey, str())),
      mKeyText(TPlatform::GetConfig(TPlatform::kEncryptionKey, str())),
      mFileName(kFileName),
      mCanSave(canSave) {
  if (mKeyText.empty()) WriteDbg("ERROR: No encryption key set before TPrefs construction!");
  LoadPrefs();
}

TPrefs::~TPrefs() {
  if (!mSaveHeld) return;
  // The list holds bare pointers, so a store must leave it before it dies; its held save is then
  // made here, as no batch can make it later.
  sHeldSaves.erase(std::find(sHeldSaves.begin(), sHeldSaves.end(), this));
  mSaveHeld = false;
  SavePrefs();
}

// Batches may overlap or nest: only the one that brings the count to 0 writes.
TPrefs::TSaveBatch::~TSaveBatch() {
  if (--sBatches == 0) WriteHeldSaves();
}

// Each store held at the start goes out once; one a write's observer asks for again waits for the next
// batch to close.
void TPrefs::WriteHeldSaves() {
  // The count is fixed at the start, so saves queued meanwhile add no passes. The list is checked
  // too, since a store destroyed during a write takes itself off it.
  for (size_t held = sHeldSaves.size(); held > 0 && !sHeldSaves.empty(); --held) {
    TPrefs* prefs = sHeldSaves.front();
    sHeldSaves.erase(sHeldSaves.begin());
    // Cleared before the write, so that a Save made during it can queue the store again.
    prefs->mSaveHeld = false;
    prefs->SavePrefs();
  }
}

bool TPrefs::Save() {
  if (sBatches == 0 || !mCanSave) return SavePrefs();
  if (!mSaveHeld) {
    mSaveHeld = true;
    sHeldSaves.push_back(this);
  }
  // A held save reports success before anything is written.
  return true;
}

TPrefs::TValue TPrefs::ToVec(const str& text) {
  const char* bytes = text.c_str();
  // The terminating zero is stored too: "ab" takes three bytes, and GetBinary reports that size.
  return TValue(bytes, bytes + text.length() + 1);
}

int TPrefs::GetNumUsers() const {
  return mCurrent->empty() ? 0 : static_cast<int>(mCurrent->size()) - 1;
}

const TPrefs::TSlot* TPrefs::FindSlot(int user) const {
  // Widened before the addition, since INT_MAX + 1 does not fit an int. User -1 gives slot 0, and
  // -2 gives none.
  const int64_t slot = int64_t{user} + 1;
  if (slot < 0 || slot >= static_cast<int64_t>(mCurrent->size())) return nullptr;
  return &(*mCurrent)[static_cast<size_t>(slot)];
}

str TPrefs::GetStr(const str& key, const str& defaultValue, int user) const {
  const TSlot* slot = FindSlot(user);
  if (!slot) return defaultValue;
  const auto found = slot->find(key);
  if (found == slot->end()) return defaultValue;
  const TValue& value = found->second;
  if (value.empty()) return str();
  // A value stored by SetBinary may have no zero, so the search stops at its end.
  const void* end = std::memchr(value.data(), 0, value.size());
  const size_t length = end ? static_cast<const signed char*>(end) - value.data() : value.size();
  return str(reinterpret_cast<const char*>(value.data()), length);
}

// Like atoi, but a number beyond an int's range reads as the nearest int rather than anything at all.
int TPrefs::GetInt(const str& key, int defaultValue, int user) const {
  // The default passes through text as well. A stored text that does not start with a number reads
  // as 0, not as the default.
  const long long value =
      std::strtoll(GetStr(key, str::getFormatted("%d", defaultValue), user).c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int TPrefs::GetBinary(const str& key, void* buffer, unsigned int size, int user) const {
  const TSlot* slot = FindSlot(user);
  if (!slot) return 0;
  const auto found = slot->find(key);
  if (found == slot->end()) return -1;
  const TValue& value = found->second;
  // A null buffer asks for the size; one too small gets nothing copied and the size needed.
  if (!buffer || size < value.size()) return static_cast<int>(value.size());
  if (!value.empty()) std::memcpy(buffer, value.data(), value.size());
  return 0;
}

bool TPrefs::SetStr(const str& key, const str& value, int user, bool save) {
  return SetValue(key, ToVec(value), user, save);
}

bool TPrefs::SetInt(const str& key, int value, int user, bool save) {
  return SetStr(key, str::getFormatted("%d", value), user, save);
}

bool TPrefs::SetBinary(const str& key, const void* data, unsigned int size, int user, bool save) {
  const auto* bytes = static_cast<const signed char*>(data);
  return SetValue(key, TValue(bytes, bytes + size), user, save);
}

bool TPrefs::IsStorable(const str& key, size_t valueSize, int64_t slot) {
  if (slot < 0 || slot > kMaxSlot) {
    WriteDbg("Preference \"%s\" refused: user index %lld is out of range.", key.c_str(),
             static_cast<long long>(slot - 1));
    return false;
  }
  if (key.length() > kMaxKeyLength) {
    WriteDbg("Preference refused: its key is %u bytes long, over %u.", key.length(), kMaxKeyLength);
    return false;
  }
  // The limit applies to the encrypted size, not the bare value: a 5-byte key with a 10-byte value
  // is measured as 18 bytes.
  if (EncryptedSize(2 + key.length() + 1 + valueSize) > kMaxChunkSize) {
    WriteDbg("Preference \"%s\" refused: its value of %zu bytes is too large.", key.c_str(), valueSize);
    return false;
  }
  return true;
}

// The head's record carries the longest trailer after the key.
bool TPrefs::IsStorableInstallKey(const str& installKey) {
  if (EncryptedSize(installKey.length() + 1 + prefsformat::kHeadTrailerSize) <= kMaxChunkSize) return true;
  WriteDbg("Preferences: an install key of %u bytes is refused as too long.", installKey.length());
  return false;
}

bool TPrefs::SetValue(const str& key, TValue value, int user, bool save) {
  const int64_t slot = int64_t{user} + 1;
  // Checked before the resize, so a refused index cannot grow the vector.
  if (!IsStorable(key, value.size(), slot)) return false;
  // Storing for user 2 in an empty store makes four slots, so users 0 and 1 then exist with no
  // keys.
  if (mCurrent->size() <= static_cast<size_t>(slot)) mCurrent->resize(static_cast<size_t>(slot) + 1);
  (*mCurrent)[static_cast<size_t>(slot)][key] = std::move(value);
  mUnsaved = true;
  return !save || Save();
}

// Later users move down by one: after user 1 is deleted, user 2 is found as 1. Slot 0 cannot be
// deleted here, and the change stays in memory until a save.
void TPrefs::DeleteUser(unsigned int user) {
  if (mCurrent->empty() || user >= mCurrent->size() - 1) return;
  mCurrent->erase(mCurrent->begin() + user + 1);
  mUnsaved = true;
}
