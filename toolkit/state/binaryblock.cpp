/*
 * Holds a row of bytes for one player and moves it to and from the preference store. The base
 * class decides when Read and Write run. Read sizes the row to the stored length before fetching
 * the bytes, and a row with a largest byte is then corrected by HoldInRange.
 */
#include "toolkit/state/binaryblock.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/debug.h"
#include "prefs/prefs.h"

VBinaryBlock::VBinaryBlock(const str& key, int size, char defaultValue, TPrefs* prefs)
    : RBlock(key, prefs), mDefaultValue(defaultValue), mDefaultSize(std::max(size, 0)) {
  Set(mDefaultValue, 0, mDefaultSize);
}

VBinaryBlock::VBinaryBlock(const str& key, int size, char defaultValue, TPrefs* prefs, signed char largest)
    : VBinaryBlock(key, size, defaultValue, prefs) {
  mLargest = largest;
}

char VBinaryBlock::Get(int index) const {
  return index >= 0 && index < GetSize() ? mData[static_cast<size_t>(index)] : mDefaultValue;
}

void VBinaryBlock::Set(char value, int start, int count) {
  // The sum is taken in 64 bits: a start of INT_MAX and a count of 1 would overflow an int.
  if (start < 0 || count < 0 || int64_t{start} + count > INT_MAX) return;
  // Bytes skipped by growing are 0, not the default: on a row of 4, setting 2 bytes from 6 leaves
  // bytes 4 and 5 at 0.
  if (start + count > GetSize()) Resize(start + count);
  std::fill_n(mData.begin() + start, count, value);
}

void VBinaryBlock::Resize(int size) {
  mData.resize(static_cast<size_t>(std::max(size, 0)));
}

void VBinaryBlock::Reset() {
  mData.assign(static_cast<size_t>(mDefaultSize), mDefaultValue);
}

void VBinaryBlock::Read(const TPrefs& prefs, int user) {
  // This first call passes no buffer and is made for the stored length alone.
  const int size = prefs.GetBinary(GetName(), nullptr, 0, user);
  if (size < 1) {
    Reset();
    return;
  }
  Resize(size);
  prefs.GetBinary(GetName(), mData.data(), static_cast<unsigned>(size), user);
  if (HoldInRange()) {
    WriteDbg("Player %d's saved \"%s\" (%d bytes) is not a row of %d bytes from 0 to %d: it is taken as one.",
             user, GetName().c_str(), size, mDefaultSize, int{*mLargest});
  }
}

bool VBinaryBlock::HoldInRange() {
  if (!mLargest) return false;
  // Compared before the resize, which would hide the difference.
  bool held = GetSize() != mDefaultSize;
  mData.resize(static_cast<size_t>(mDefaultSize), mDefaultValue);
  for (char& byte : mData) {
    // Plain char may be signed or unsigned depending on the platform; as a signed char a byte of
    // 0xFF is -1 on both and is replaced.
    const signed char value = static_cast<signed char>(byte);
    if (value >= 0 && value <= *mLargest) continue;
    byte = mDefaultValue;
    held = true;
  }
  return held;
}

// Read takes a length of 0 as missing, so a row stored empty comes back as the default row.
void VBinaryBlock::Write(TPrefs& prefs, int user) const {
  prefs.SetBinary(GetName(), mData.data(), static_cast<unsigned>(mData.size()), user, false);
}
