// Reading a preference file past its damage. The walk takes the chunks in order; a header that is not
// one the writer could have made, or a record that does not decipher, is damage, and the walk goes on at
// the next sound header. Each slot's values are gathered from its "USER" chunk to the next slot or
// section; its check (in a file that carries checks) says whether they are whole and which slot they are.
// Without a check that holds, a slot is believed only where the walk expects it: in a known section, at
// the next index, with nothing damaged between its start and a value that could hide another slot's start.

#include <cstring>

#include "core/encrypt.h"
#include "core/littleendian.h"
#include "prefs/prefsformat.h"
#include "prefs/prefsimage.h"

namespace {

namespace pf = prefsformat;

enum class EKind { kNone, kInstall, kUser, kValue };

EKind KindOf(const char* tag) {
  if (std::memcmp(tag, pf::kInstallTag, 4) == 0) return EKind::kInstall;
  if (std::memcmp(tag, pf::kUserTag, 4) == 0) return EKind::kUser;
  if (std::memcmp(tag, pf::kValueTag, 4) == 0) return EKind::kValue;
  return EKind::kNone;
}

str LowerCase(str text) {
  text.downcase();
  return text;
}

// The writer's keys are printable; a key with other bytes in a damaged slot is a garbled record.
bool IsPrintable(const str& key) {
  const char* bytes = key.c_str();
  for (size_t i = 0; bytes[i]; ++i)
    if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
  return true;
}

class TImageReader {
 public:
  TImageReader(TEncrypt& cipher, const std::string& bytes, const std::vector<str>& knownSections)
      : mCipher(cipher), mBytes(bytes), mKnownSections(knownSections) {}

  TPrefsImage Read();

 private:
  // The slot being read: from its "USER" chunk to the next slot or section.
  struct TOpenSlot {
    bool open = false;
    uint32_t index = 0;
    std::optional<uint32_t> check;
    size_t start = 0;     // of its values' chunks
    size_t soundEnd = 0;  // of the last of them read soundly
    TPrefs::TSlot values;
    std::optional<str> lastKey;
    bool damaged = false;    // a value in it could not be read
    bool ownerLost = false;  // a damaged stretch could hide another slot's start: later values are nobody's
    bool sure = false;       // in a known section at the index the walk expects
  };

  bool SoundHeader(size_t offset, EKind* kind, uint32_t* length) const;
  size_t NextSoundHeader(size_t from) const;
  bool Decipher(size_t offset, uint32_t length, std::string& plain);
  void Damage() { mWhole = false; }

  void ReadHead();
  void Step();
  void DamagedHeader(size_t at);
  void SectionRecord(size_t at, const std::string& plain);
  void UserRecord(size_t at, size_t payload, uint32_t length);
  void ValueRecord(const std::string& plain);
  void LoseSection(size_t at);
  void CloseSlot(size_t end);
  bool PlaceByCheck(const char* records, size_t size);
  void Place(const str& section, uint32_t index, TPrefsImage::ESlot state);
  void Finish();

  TEncrypt& mCipher;
  const std::string& mBytes;
  const std::vector<str>& mKnownSections;
  TPrefsImage mImage;
  size_t mOffset = 0;
  bool mWhole = true;
  bool mSawChecked = false;  // a record in the form with checks
  bool mSawPlain = false;    // a record in the form without
  bool mFileSound = false;   // the head's check of the whole file holds

  str mSection;                     // the section being read (its name, even when its record is damaged)
  bool mSectionKnown = false;       // its record was sound
  std::optional<str> mLastSection;  // the last sound section, which the next must follow in order
  uint32_t mExpected = 0;           // the index of the next slot
  bool mLostSinceSlot = false;      // a damaged stretch since the last slot may have held a slot's start
  bool mMaybeNewSection = false;    // ... or a section's start
  TOpenSlot mSlot;
};

// A header the writer could have made: a known tag, and a length that the file holds and the kind allows.
bool TImageReader::SoundHeader(size_t offset, EKind* kind, uint32_t* length) const {
  if (mBytes.size() - offset < pf::kHeaderSize) return false;
  const char* header = mBytes.data() + offset;
  *kind = KindOf(header);
  *length = hmReadU32LE(header + 4);
  if (*length > mBytes.size() - offset - pf::kHeaderSize) return false;
  switch (*kind) {
    case EKind::kUser:
      return *length == pf::kPlainUserSize || *length == pf::kCheckedUserSize;
    case EKind::kInstall:
    case EKind::kValue:
      return *length >= 8 && *length % 8 == 0 && *length <= TPrefs::kMaxChunkSize;
    case EKind::kNone:
      break;
  }
  return false;
}

size_t TImageReader::NextSoundHeader(size_t from) const {
  EKind kind;
  uint32_t length;
  for (size_t offset = from; offset + pf::kHeaderSize <= mBytes.size(); ++offset)
    if (SoundHeader(offset, &kind, &length)) return offset;
  return mBytes.size();
}

// Sound only when enciphering the plain text gives back the very bytes, padding and length included, and
// no sound header lies among them: a length grown by whole blocks takes in the chunks after it, whose last
// block deciphers as padding.
bool TImageReader::Decipher(size_t offset, uint32_t length, std::string& plain) {
  if (NextSoundHeader(offset) < offset + length) return false;
  const char* cipher = mBytes.data() + offset;
  plain.assign(length, '\0');
  if (mCipher.DecryptBinary(cipher, length, plain.data(), length, false) != 0) return false;
  plain.resize(mCipher.GetLastSize());
  std::string again(length, '\0');
  return mCipher.EncryptBinary(plain.data(), static_cast<unsigned>(plain.size()), again.data(), length,
                               false) == 0 &&
         mCipher.GetLastSize() == length && std::memcmp(again.data(), cipher, length) == 0;
}

TPrefsImage TImageReader::Read() {
  if (mBytes.empty()) return mImage;
  ReadHead();
  while (mOffset < mBytes.size()) Step();
  CloseSlot(mBytes.size());
  Finish();
  return mImage;
}

void TImageReader::ReadHead() {
  EKind kind;
  uint32_t length;
  std::string plain;
  if (!SoundHeader(0, &kind, &length) || kind != EKind::kInstall) {
    Damage();
    mOffset = NextSoundHeader(1);
    return;
  }
  if (!Decipher(pf::kHeaderSize, length, plain)) {
    Damage();
    mOffset = NextSoundHeader(pf::kHeaderSize);
    return;
  }
  mOffset = pf::kHeaderSize + length;
  const size_t zero = plain.find('\0');
  const str name(plain.data(), zero == std::string::npos ? plain.size() : zero);
  const size_t trailer = zero == std::string::npos ? 0 : plain.size() - zero - 1;
  if (zero == std::string::npos || !TPrefs::IsStorableInstallKey(name)) {
    Damage();
  } else if (trailer == 0) {
    mSawPlain = true;
    mImage.head = LowerCase(name);
  } else if (trailer == pf::kHeadTrailerSize) {
    mSawChecked = true;
    const char* numbers = plain.data() + zero + 1;
    const uint32_t serial = hmReadU32LE(numbers);
    if (pf::HeadCheck(name, serial) == hmReadU32LE(numbers + 4)) {
      mImage.head = LowerCase(name);
      mImage.serial = serial;
    }
    mFileSound = pf::Crc(0, mBytes.data() + mOffset, mBytes.size() - mOffset) == hmReadU32LE(numbers + 8);
  } else {
    Damage();
  }
}

void TImageReader::Step() {
  const size_t at = mOffset;
  EKind kind;
  uint32_t length;
  if (!SoundHeader(at, &kind, &length)) {
    DamagedHeader(at);
    return;
  }
  const size_t payload = at + pf::kHeaderSize;
  if (kind == EKind::kUser) {
    mOffset = payload + length;
    UserRecord(at, payload, length);
    return;
  }
  std::string plain;
  if (!Decipher(payload, length, plain)) {
    // Its length may be what is damaged: the next chunk is the next sound header after this one's.
    Damage();
    mOffset = NextSoundHeader(payload);
    if (kind == EKind::kInstall) {
      LoseSection(at);
    } else {
      mSlot.damaged = true;
    }
    return;
  }
  mOffset = payload + length;
  if (kind == EKind::kInstall) {
    SectionRecord(at, plain);
  } else {
    ValueRecord(plain);
  }
}

void TImageReader::DamagedHeader(size_t at) {
  Damage();
  const size_t next = NextSoundHeader(at + 1);
  mOffset = next;
  const char* header = mBytes.data() + at;
  const EKind kind = next - at >= pf::kHeaderSize ? KindOf(header) : EKind::kNone;
  const uint64_t length = next - at >= pf::kHeaderSize ? hmReadU32LE(header + 4) : 0;
  // A "USER" chunk is known by its tag or by a length no enciphered record has, and its payload is
  // still there to read.
  for (const uint32_t size : {pf::kCheckedUserSize, pf::kPlainUserSize}) {
    if (at + pf::kHeaderSize + size == next && (kind == EKind::kUser || length == size)) {
      UserRecord(at, at + pf::kHeaderSize, size);
      return;
    }
  }
  mSlot.damaged = true;
  // Too short to hold the start of a slot (nor one itself): only a value is lost.
  if (kind != EKind::kUser && next - at < pf::kHeaderSize + pf::kPlainUserSize) return;
  switch (kind) {
    case EKind::kValue:  // only the value is lost: the scan found the chunk after it
      return;
    case EKind::kInstall:
      LoseSection(at);
      return;
    default:
      break;
  }
  if (at + pf::kHeaderSize + length == next && length % 8 == 0) {
    // One enciphered record with a damaged tag: a value, or when no value follows maybe a section's
    // start (a section record only ever precedes a slot or another section).
    EKind following;
    uint32_t unused;
    if (!SoundHeader(next, &following, &unused) || following != EKind::kValue) mMaybeNewSection = true;
    return;
  }
  // A stretch of unknown extent, which may hide the start of a slot or a section.
  mSlot.ownerLost = true;
  mLostSinceSlot = true;
  mMaybeNewSection = true;
}

void TImageReader::SectionRecord(size_t at, const std::string& plain) {
  LoseSection(at);
  mLostSinceSlot = false;
  mMaybeNewSection = false;
  const size_t zero = plain.find('\0');
  if (zero == std::string::npos) {
    Damage();
    return;
  }
  const str raw(plain.data(), zero);
  mSection = LowerCase(raw);
  const size_t trailer = plain.size() - zero - 1;
  std::optional<uint32_t> slots;
  if (trailer == 0) {
    mSawPlain = true;
  } else if (trailer == pf::kSectionTrailerSize) {
    mSawChecked = true;
    const uint32_t count = hmReadU32LE(plain.data() + zero + 1);
    if (pf::SectionCheck(raw, count) == hmReadU32LE(plain.data() + zero + 5) && count <= TPrefs::kMaxSlot + 1)
      slots = count;
  }
  const bool inOrder = !mLastSection || *mLastSection < mSection;
  if ((trailer != 0 && !slots) || !inOrder || !TPrefs::IsStorableInstallKey(mSection)) {
    Damage();
    return;
  }
  mSectionKnown = true;
  mLastSection = mSection;
  TPrefsImage::TSection& section = mImage.sections[mSection];  // kept when empty, as the writer wrote it
  if (slots && section.size() < *slots) section.resize(*slots);
}

void TImageReader::UserRecord(size_t at, size_t payload, uint32_t length) {
  CloseSlot(at);
  (length == pf::kCheckedUserSize ? mSawChecked : mSawPlain) = true;
  mSlot = TOpenSlot();
  mSlot.open = true;
  mSlot.index = hmReadU16LE(mBytes.data() + payload);
  if (length == pf::kCheckedUserSize) mSlot.check = hmReadU32LE(mBytes.data() + payload + 2);
  mSlot.start = payload + length;
  mSlot.soundEnd = mSlot.start;
  const bool expected = mSlot.index == mExpected || (mLostSinceSlot && mSlot.index == mExpected + 1);
  mSlot.sure =
      mSectionKnown && mSlot.index <= TPrefs::kMaxSlot && expected && !(mMaybeNewSection && mSlot.index == 0);
  mLostSinceSlot = false;
  mMaybeNewSection = false;
}

void TImageReader::ValueRecord(const std::string& plain) {
  if (!mSlot.open || mSlot.ownerLost) {
    Damage();  // nobody's value
    return;
  }
  // The writer's record: a key length that counts the key's zero byte, the key without other zero bytes.
  const size_t keySize = plain.size() >= 2 ? hmReadU16LE(plain.data()) : 0;
  const bool sound = keySize > 0 && keySize + 2 <= plain.size() && plain[keySize + 1] == '\0' &&
                     !std::memchr(plain.data() + 2, 0, keySize - 1);
  const str key = sound ? str(plain.data() + 2, keySize - 1) : str();
  const size_t valueSize = plain.size() - 2 - keySize;
  // Keys come in the writer's order; one out of it is garbled.
  if (!sound || !TPrefs::IsStorable(key, valueSize, 0) || (mSlot.lastKey && !(*mSlot.lastKey < key))) {
    Damage();
    mSlot.damaged = true;
    return;
  }
  const char* value = plain.data() + 2 + keySize;
  mSlot.values[key] = TPrefs::TValue(value, value + valueSize);
  mSlot.lastKey = key;
  mSlot.soundEnd = mOffset;
}

// The section record is lost or starts anew: the slot ends, and the next ones are placed by their checks.
void TImageReader::LoseSection(size_t at) {
  CloseSlot(at);
  mSectionKnown = false;
  mExpected = 0;
}

void TImageReader::CloseSlot(size_t end) {
  if (!mSlot.open) return;
  mSlot.open = false;
  // The check covers the slot's chunks: up to the next slot or section, or, when damage follows them,
  // up to the damage.
  const char* records = mBytes.data() + mSlot.start;
  if (mSlot.check && (PlaceByCheck(records, end - mSlot.start) ||
                      (mSlot.soundEnd < end && PlaceByCheck(records, mSlot.soundEnd - mSlot.start))))
    return;
  if (mSlot.check || mSlot.damaged || mSlot.ownerLost) Damage();
  if (mSlot.sure) {
    const bool whole = !mSlot.check && !mSlot.damaged && !mSlot.ownerLost;
    Place(mSection, mSlot.index, whole ? TPrefsImage::ESlot::kIntact : TPrefsImage::ESlot::kInPart);
    return;
  }
  // A slot nobody can place: its values are lost, the walk counts it.
  Damage();
  ++mExpected;
}

// A check that holds under a section and an index names the slot, whatever the walk believed.
bool TImageReader::PlaceByCheck(const char* records, size_t size) {
  std::vector<str> sections = {mSection};
  if (mImage.head) sections.push_back(*mImage.head);
  sections.insert(sections.end(), mKnownSections.begin(), mKnownSections.end());
  for (const auto& placed : mImage.sections) sections.push_back(placed.first);
  for (const str& section : sections) {
    for (const uint32_t index : {mSlot.index, mExpected}) {
      if (index > TPrefs::kMaxSlot || pf::SlotCheck(section, index, records, size) != *mSlot.check) continue;
      mSection = section;
      mSectionKnown = true;
      Place(section, index, TPrefsImage::ESlot::kIntact);
      return true;
    }
  }
  return false;
}

void TImageReader::Place(const str& section, uint32_t index, TPrefsImage::ESlot state) {
  mExpected = index + 1;
  TPrefsImage::TSection& slots = mImage.sections[section];
  if (slots.size() <= index) slots.resize(index + 1);
  TPrefsImage::TSlotImage& slot = slots[index];
  if (slot.state != TPrefsImage::ESlot::kLost) {
    Damage();  // two slots claim the place: the first keeps it
    return;
  }
  slot.state = state;
  slot.values = std::move(mSlot.values);
  if (state == TPrefsImage::ESlot::kIntact) return;
  for (auto value = slot.values.begin(); value != slot.values.end();)
    value = IsPrintable(value->first) ? std::next(value) : slot.values.erase(value);
}

void TImageReader::Finish() {
  if (mSawChecked && (mSawPlain || !mFileSound || !mImage.serial)) Damage();
  if (!mImage.head || !mImage.sections.count(*mImage.head)) Damage();
  for (const auto& [name, slots] : mImage.sections) {
    for (const TPrefsImage::TSlotImage& slot : slots)
      if (slot.state != TPrefsImage::ESlot::kIntact) Damage();
  }
  mImage.whole = mWhole;
}

}  // namespace

TPrefsImage ReadPrefsImage(TEncrypt& cipher, const std::string& bytes,
                           const std::vector<str>& knownSections) {
  return TImageReader(cipher, bytes, knownSections).Read();
}
