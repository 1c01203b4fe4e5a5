// Reading a preference file past its damage. The walk takes the chunks in order; a header that is not
// one the writer could have made, or a record that does not decipher, is damage, and the walk goes on at
// the next sound header. Each slot's values are gathered from its "USER" chunk to the next slot or
// section; its check (in a file that carries checks) says whether they are whole and which slot they are.
// Without a check that holds, a slot is believed only where the walk expects it: in a known section, at
// the next index, with nothing damaged between its start and a value that could hide another slot's start.
//
// The file's head tells its form; when the head is damaged, most of its "USER" chunks do. A file in the
// form with checks never has a chunk read in the form without, and its slots are whole only when their
// checks hold. A file without checks is read at least as far as the format's own reader reads it: a chunk
// is named by its tag's first letter, and a section record by the text before its zero byte.
//
// What the file claims is held to what it holds: slots missing between those found, or at the end of a
// section that counts more, are believed only where damage (or the file's cut end) could hide them.
//
// The cipher has no chaining, so a value's enciphered bytes may by chance look like a chunk's header. A
// record that a check vouches for is read whole whatever its bytes look like: every record of a file whose
// file check holds, the head and section records whose own checks hold, and the values of a slot whose
// check holds over the chunks its lengths lead through. A header found inside a record counts only where
// no check vouches for it.

#include <algorithm>
#include <cstring>

#include "core/littleendian.h"
#include "prefs/prefschunks.h"
#include "prefs/prefsformat.h"
#include "prefs/prefsimage.h"

namespace {

namespace pf = prefsformat;
using ESlot = TPrefsImage::ESlot;
using EKind = TPrefsChunks::EKind;
using EForm = TPrefsChunks::EForm;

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

// A section record's text: the install key up to its zero byte and what follows it.
struct TSectionText {
  str raw;
  size_t trailer = 0;
  std::optional<uint32_t> slots;  // the count its check vouches for
};

std::optional<TSectionText> ParseSection(const std::string& plain) {
  const size_t zero = plain.find('\0');
  if (zero == std::string::npos) return std::nullopt;
  TSectionText text{str(plain.data(), zero), plain.size() - zero - 1, std::nullopt};
  if (text.trailer == pf::kSectionTrailerSize) {
    const uint32_t count = hmReadU32LE(plain.data() + zero + 1);
    if (pf::SectionCheck(text.raw, count) == hmReadU32LE(plain.data() + zero + 5) &&
        count <= TPrefs::kMaxSlot + 1)
      text.slots = count;
  }
  return text;
}

class TImageReader {
 public:
  TImageReader(TEncrypt& cipher, const std::string& bytes, const str& ownSection,
               const std::vector<str>& knownSections)
      : mBytes(bytes), mChunks(cipher, bytes), mOwnSection(ownSection), mKnownSections(knownSections) {
    std::sort(mKnownSections.begin(), mKnownSections.end());
  }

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
    std::optional<size_t> damagedAt;  // where the first of its values that could not be read lies
    size_t vouchedEnd = 0;            // the end of its values' chunks when its check holds over them
    bool ownerLost = false;  // a damaged stretch could hide another slot's start: later values are nobody's
    // Where the walk puts it without a check: in a known section, at the index it expects.
    std::optional<uint32_t> place;
    bool indexDamaged = false;  // placed where the walk expects it, whatever its index says
    uint64_t room = 0;          // slot starts the damage before it could have hidden
  };

  void Damage() { mWhole = false; }
  // The slots' starts the damaged stretches since the last slot's start could have held; a stretch may
  // hold what is left of one whose other bytes were cut out.
  uint64_t HiddenSlots() const {
    const uint64_t size = mChunks.UserChunkSize();
    return (mHidden + size - 1) / size;
  }
  EForm Form() const { return mChunks.Form(); }

  void ReadHead();
  bool VouchedHead(uint32_t length, std::string& plain);
  void HeadRecord(const std::string& plain);
  void Step();
  void DamagedChunk(size_t at);
  bool DamagedRecord(size_t at, size_t end, EKind named);
  void LostRecord(size_t at, EKind named);
  void Stretch(size_t at, size_t end, EKind kind);
  bool SectionRecord(size_t at, const std::string& plain, bool likeTheFormat);
  bool CheckedSection(const std::string& plain) const;
  bool VouchedSection(const std::string& plain) const;
  void UserRecord(size_t at, size_t payload, uint32_t length);
  size_t VouchedEnd() const;
  bool Vouched(size_t at) const {
    return (mFileSound && mImage.serial) || (mSlot.open && at < mSlot.vouchedEnd);
  }
  void ValueRecord(size_t at, const std::string& plain);
  void SlotDamaged(size_t at) {
    if (!mSlot.damagedAt) mSlot.damagedAt = at;
  }
  void LoseSection(size_t at, bool newSection);
  void SettleClaim(bool atEnd);
  void CloseSlot(size_t end);
  std::optional<std::pair<str, uint32_t>> CheckedPlace(const char* records, size_t size) const;
  bool PlaceByCheck(const char* records, size_t size);
  bool Place(const str& section, uint32_t index, ESlot state);
  void Unplaced();
  void Finish();

  const std::string& mBytes;
  TPrefsChunks mChunks;
  const str mOwnSection;
  std::vector<str> mKnownSections;  // sorted
  TPrefsImage mImage;
  size_t mOffset = 0;
  bool mWhole = true;
  bool mFileSound = false;  // the head's check of the whole file holds

  str mSection;                     // the section being read (its name, even when its record is damaged)
  bool mSectionKnown = false;       // its record was sound
  std::optional<str> mLastSection;  // the last sound section, which the next must follow in order
  std::optional<std::pair<str, uint32_t>> mClaim;  // the slots the last sound section record counts
  uint32_t mExpected = 0;                          // the index of the next slot
  uint64_t mHidden = 0;  // bytes damaged since the last slot's start, which may hide slots' starts
  // Slots that may lie between the last one placed and the next: seen where nothing could place them, or
  // hidden by damaged stretches.
  uint64_t mUnplaced = 0;
  bool mMaybeNewSection = false;  // a damaged stretch since the last slot may have held a section's start
  bool mStartLost = false;        // values came when no slot was open, since the last slot's start
  TOpenSlot mSlot;
};

TPrefsImage TImageReader::Read() {
  if (mBytes.empty()) return mImage;
  ReadHead();
  while (mOffset < mBytes.size()) Step();
  CloseSlot(mBytes.size());
  Finish();
  return mImage;
}

void TImageReader::ReadHead() {
  const bool hasHeader = mBytes.size() >= pf::kHeaderSize;
  const uint32_t length = hasHeader ? hmReadU32LE(mBytes.data() + 4) : 0;
  const bool fits = hasHeader && TPrefsChunks::KindByLetter(mBytes[0]) == EKind::kInstall &&
                    mChunks.LengthFits(EKind::kInstall, length, 0);
  if (fits) ++mImage.sealedRecords;
  std::string plain;
  if (!fits || !(VouchedHead(length, plain) || mChunks.Decipher(pf::kHeaderSize, length, plain))) {
    Damage();
    // Only the head is damaged when it ends where it says; else the walk goes on at the next sound chunk.
    if (fits && mChunks.EndsWhereItSays(0, EKind::kInstall, length)) {
      mOffset = pf::kHeaderSize + length;
    } else {
      mOffset = mChunks.NextSoundHeader(1);
      mHidden += mOffset;
    }
  } else {
    if (TPrefsChunks::KindOf(mBytes.data()) != EKind::kInstall) Damage();
    mOffset = pf::kHeaderSize + length;
    HeadRecord(plain);
  }
  if (Form() == EForm::kUnknown) mChunks.SetForm(mChunks.VoteForm(mOffset));
}

// The head's record, read whole when its check holds.
bool TImageReader::VouchedHead(uint32_t length, std::string& plain) {
  if (!mChunks.DecipherWhole(pf::kHeaderSize, length, plain)) return false;
  const size_t zero = plain.find('\0');
  if (zero == std::string::npos || plain.size() - zero - 1 != pf::kHeadTrailerSize) return false;
  const char* numbers = plain.data() + zero + 1;
  return pf::HeadCheck(str(plain.data(), zero), hmReadU32LE(numbers)) == hmReadU32LE(numbers + 4);
}

// The head's record names the installation that wrote the file and tells its form.
void TImageReader::HeadRecord(const std::string& plain) {
  const size_t zero = plain.find('\0');
  const str name(plain.data(), zero == std::string::npos ? plain.size() : zero);
  const size_t trailer = zero == std::string::npos ? 0 : plain.size() - zero - 1;
  const bool sound = zero != std::string::npos && TPrefs::IsStorableInstallKey(name) &&
                     (trailer == 0 || trailer == pf::kHeadTrailerSize);
  if (!sound) {
    Damage();
    return;
  }
  if (trailer == 0) {
    mChunks.SetForm(EForm::kPlain);
    mImage.head = LowerCase(name);
    ++mImage.readRecords;
  } else {
    mChunks.SetForm(EForm::kChecked);
    const char* numbers = plain.data() + zero + 1;
    const uint32_t serial = hmReadU32LE(numbers);
    if (pf::HeadCheck(name, serial) == hmReadU32LE(numbers + 4)) {
      mImage.head = LowerCase(name);
      mImage.serial = serial;
      ++mImage.readRecords;
    }
    mFileSound = pf::Crc(0, mBytes.data() + mOffset, mBytes.size() - mOffset) == hmReadU32LE(numbers + 8);
  }
}

void TImageReader::Step() {
  const size_t at = mOffset;
  EKind kind;
  uint32_t length;
  if (mChunks.SoundHeader(at, &kind, &length)) {
    const size_t payload = at + pf::kHeaderSize;
    if (kind == EKind::kUser) {
      mOffset = payload + length;
      UserRecord(at, payload, length);
      return;
    }
    ++mImage.sealedRecords;
    std::string plain;
    const bool vouched = Vouched(at);
    // A record a check vouches for is read whole, and so is a section record whose own check holds.
    bool read = (vouched || kind == EKind::kInstall) && mChunks.DecipherWhole(payload, length, plain) &&
                (vouched || CheckedSection(plain));
    if (!read && vouched) {
      // Its bytes are as written, and yet they do not decipher: the walk goes on after it.
      Damage();
      SlotDamaged(at);
      mOffset = payload + length;
      return;
    }
    if (read || mChunks.Decipher(payload, length, plain)) {
      mOffset = payload + length;
      if (kind == EKind::kInstall) {
        SectionRecord(at, plain, false);
      } else {
        ValueRecord(at, plain);
      }
      return;
    }
  }
  DamagedChunk(at);
}

// A chunk the writer could not have made as it is: its tag, its length or its record is damaged.
void TImageReader::DamagedChunk(size_t at) {
  Damage();
  const bool hasHeader = mBytes.size() - at >= pf::kHeaderSize;
  const char* header = mBytes.data() + at;
  const EKind named = hasHeader ? TPrefsChunks::KindByLetter(header[0]) : EKind::kNone;
  const uint32_t length = hasHeader ? hmReadU32LE(header + 4) : 0;
  // It ends where it says: only the chunk itself is damaged.
  if (hasHeader && mChunks.EndsWhereItSays(at, named, length)) {
    mOffset = at + pf::kHeaderSize + length;
    if (named == EKind::kUser) {
      UserRecord(at, at + pf::kHeaderSize, length);
    } else if (!DamagedRecord(at, mOffset, named)) {
      LostRecord(at, named);
    }
    return;
  }
  const size_t next = mChunks.NextSoundHeader(at + 1);
  mOffset = next;
  // A "USER" chunk, known by its tag's first letter or by a length no enciphered record has, its payload
  // still there to read.
  for (const uint32_t size : {pf::kCheckedUserSize, pf::kPlainUserSize}) {
    if (mChunks.LengthFits(EKind::kUser, size, at) && at + pf::kHeaderSize + size == next &&
        (named == EKind::kUser || length == size)) {
      UserRecord(at, at + pf::kHeaderSize, size);
      return;
    }
  }
  // Its length damaged: its record reaches to the next sound chunk.
  if (hasHeader && DamagedRecord(at, next, named)) return;
  Stretch(at, next, hasHeader ? TPrefsChunks::KindOf(header) : EKind::kNone);
}

// The enciphered record of a damaged chunk, from its header to the end given: read as what its tag's
// first letter names, or as a section record that its check (in a file without checks, the head's name)
// vouches for. False when it is none of these.
bool TImageReader::DamagedRecord(size_t at, size_t end, EKind named) {
  const size_t payload = at + pf::kHeaderSize;
  const size_t length = end - payload;
  if (!mChunks.LengthFits(EKind::kNone, length, at) || named == EKind::kUser) return false;
  std::string plain;
  if (!mChunks.Decipher(payload, length, plain))
    return named == EKind::kInstall && mChunks.DecipherLikeTheFormat(payload, length, plain) &&
           SectionRecord(at, plain, true);
  if (named == EKind::kInstall || VouchedSection(plain)) return SectionRecord(at, plain, false);
  if (named != EKind::kValue) return false;
  SlotDamaged(at);
  ValueRecord(at, plain);
  return true;
}

// A damaged chunk whose extent is known and whose record cannot be read.
void TImageReader::LostRecord(size_t at, EKind named) {
  if (named == EKind::kInstall) {
    LoseSection(at, false);
    return;
  }
  SlotDamaged(at);
  if (named == EKind::kValue) return;
  // A value, or when no value follows maybe a section's start (a section record only ever precedes a
  // slot or another section).
  EKind following;
  uint32_t unused;
  if (!mChunks.SoundHeader(mOffset, &following, &unused) || following != EKind::kValue)
    mMaybeNewSection = true;
}

// A damaged stretch of unknown extent, which may hide the starts of slots or of a section.
void TImageReader::Stretch(size_t at, size_t end, EKind kind) {
  if (kind == EKind::kInstall) {
    LoseSection(at, false);
  } else {
    SlotDamaged(at);
  }
  // Too short to hold the start of a slot (nor one itself): only a value is lost.
  if (kind != EKind::kUser && end - at < pf::kHeaderSize + pf::kPlainUserSize) return;
  mSlot.ownerLost = true;
  mHidden += end - at;
  mMaybeNewSection = true;
}

// True when the record is taken as a section's start, sound or not. likeTheFormat: deciphered as the
// format's own reader deciphers, which takes the text up to the zero byte.
bool TImageReader::SectionRecord(size_t at, const std::string& plain, bool likeTheFormat) {
  const std::optional<TSectionText> text = ParseSection(plain);
  if (!text) {
    if (likeTheFormat) return false;
    LoseSection(at, false);
    Damage();
    return true;
  }
  const str name = LowerCase(text->raw);
  const bool claims = text->slots && Form() != EForm::kPlain;
  bool sound = claims;
  if (!claims && Form() != EForm::kChecked) sound = text->trailer == 0 || likeTheFormat;
  const bool storable = sound && TPrefs::IsStorableInstallKey(name);
  const bool starts = storable && (!mLastSection || *mLastSection < name);
  LoseSection(at, starts);
  mHidden = 0;
  mMaybeNewSection = false;
  // A record names the section even when it is damaged otherwise: where it is not sound, only the
  // checks of the slots after it place them there.
  mSection = name;
  if (!starts) {
    Damage();
    // Out of order (a stretch written twice): in a file without checks the slots after it go where
    // their indexes say in the section it names, as the format's own reader puts them.
    if (storable && Form() == EForm::kPlain) {
      mSectionKnown = true;
      mImage.sections[mSection];
    }
    return true;
  }
  if (likeTheFormat) {
    Damage();
  } else {
    ++mImage.readRecords;
  }
  mSectionKnown = true;
  mLastSection = mSection;
  mImage.sections[mSection];  // kept when empty, as the writer wrote it
  if (claims) mClaim.emplace(mSection, *text->slots);
  return true;
}

bool TImageReader::CheckedSection(const std::string& plain) const {
  const std::optional<TSectionText> text = ParseSection(plain);
  return text && text->slots && Form() != EForm::kPlain;
}

bool TImageReader::VouchedSection(const std::string& plain) const {
  const std::optional<TSectionText> text = ParseSection(plain);
  if (!text) return false;
  if (text->trailer == pf::kSectionTrailerSize) return Form() != EForm::kPlain && text->slots.has_value();
  return text->trailer == 0 && Form() != EForm::kChecked && mImage.head &&
         LowerCase(text->raw) == *mImage.head;
}

void TImageReader::UserRecord(size_t at, size_t payload, uint32_t length) {
  CloseSlot(at);
  mSlot = TOpenSlot();
  mSlot.open = true;
  mSlot.index = hmReadU16LE(mBytes.data() + payload);
  if (length == pf::kCheckedUserSize) mSlot.check = hmReadU32LE(mBytes.data() + payload + 2);
  mSlot.start = payload + length;
  mSlot.soundEnd = mSlot.start;
  if (mSlot.check) mSlot.vouchedEnd = VouchedEnd();
  const uint64_t hiddenSlots = HiddenSlots();
  mUnplaced += hiddenSlots;
  mSlot.room = mUnplaced;
  if (mSectionKnown && !(mMaybeNewSection && mSlot.index == 0)) {
    const int64_t gap = int64_t{mSlot.index} - mExpected;
    if (gap >= 0 && static_cast<uint64_t>(gap) <= hiddenSlots) {
      mSlot.place = mSlot.index;
    } else if (mHidden == 0 && !mMaybeNewSection) {
      // Nothing between could hide a slot: the index is what is damaged.
      mSlot.place = mExpected;
      mSlot.indexDamaged = true;
    }
  }
  mHidden = 0;
  mMaybeNewSection = false;
  mStartLost = false;
}

// Where the open slot's values end when its check holds over the value chunks that their lengths lead
// through from its start; 0 when it does not.
size_t TImageReader::VouchedEnd() const {
  size_t end = mSlot.start;
  EKind kind;
  uint32_t length;
  while (mChunks.SoundHeader(end, &kind, &length) && kind == EKind::kValue) end += pf::kHeaderSize + length;
  return end > mSlot.start && CheckedPlace(mBytes.data() + mSlot.start, end - mSlot.start) ? end : 0;
}

void TImageReader::ValueRecord(size_t at, const std::string& plain) {
  // The writer's record: a key length that counts the key's zero byte, the key without other zero bytes.
  const size_t keySize = plain.size() >= 2 ? hmReadU16LE(plain.data()) : 0;
  const bool sound = keySize > 0 && keySize + 2 <= plain.size() && plain[keySize + 1] == '\0' &&
                     !std::memchr(plain.data() + 2, 0, keySize - 1);
  if (sound) ++mImage.readRecords;
  if (!mSlot.open || mSlot.ownerLost) {
    Damage();  // nobody's value
    // Values follow their slot's start: the start of one was lost, and its slot may lie before the next.
    if (!mSlot.open && !mStartLost) {
      mStartLost = true;
      ++mUnplaced;
    }
    return;
  }
  const str key = sound ? str(plain.data() + 2, keySize - 1) : str();
  const size_t valueSize = plain.size() - 2 - keySize;
  // Keys come in the writer's order; one out of it is garbled.
  if (!sound || !TPrefs::IsStorable(key, valueSize, 0) || (mSlot.lastKey && !(*mSlot.lastKey < key))) {
    Damage();
    SlotDamaged(at);
    return;
  }
  const char* value = plain.data() + 2 + keySize;
  mSlot.values[key] = TPrefs::TValue(value, value + valueSize);
  mSlot.lastKey = key;
  mSlot.soundEnd = mOffset;
}

// The section record is lost or starts anew: the slot ends, and the next ones are placed by their checks.
// Only a new section's sound record ends the section before it: a damaged record may have been anything
// (a value whose tag is damaged), and the section may go on after it, its claim still standing and the
// slots it could not place still leaving room for those that follow.
void TImageReader::LoseSection(size_t at, bool newSection) {
  CloseSlot(at);
  mSectionKnown = false;
  mExpected = 0;
  if (!newSection) return;
  SettleClaim(false);
  mUnplaced = 0;
}

// The slots a sound section record counts, held against those found: slots missing at its end are lost
// where damage could have hidden their starts, or the file's end may have been cut off; a count that the
// file has no room for is damage.
void TImageReader::SettleClaim(bool atEnd) {
  if (!mClaim) return;
  const auto [name, count] = *mClaim;
  mClaim.reset();
  TPrefsImage::TSection& slots = mImage.sections[name];
  if (slots.size() == count) return;
  const uint64_t room = atEnd && !mFileSound ? TPrefs::kMaxSlot + 1 : HiddenSlots() + mUnplaced;
  if (count < slots.size() || count - slots.size() > room) Damage();
  if (count > slots.size()) slots.resize(slots.size() + std::min<uint64_t>(count - slots.size(), room));
}

void TImageReader::CloseSlot(size_t end) {
  if (!mSlot.open) return;
  mSlot.open = false;
  // The check covers the slot's chunks: up to the next slot or section, or, when damage follows them,
  // up to the damage.
  const char* records = mBytes.data() + mSlot.start;
  if (mSlot.check && (PlaceByCheck(records, end - mSlot.start) ||
                      (mSlot.soundEnd < end && PlaceByCheck(records, mSlot.soundEnd - mSlot.start)) ||
                      (mSlot.vouchedEnd > mSlot.soundEnd && mSlot.vouchedEnd < end &&
                       PlaceByCheck(records, mSlot.vouchedEnd - mSlot.start))))
    return;
  if (mSlot.check || mSlot.damagedAt || mSlot.ownerLost || mSlot.indexDamaged) Damage();
  // In a file known to be without checks, a slot read soundly where the walk expects it is whole; in any
  // other, only its check says so.
  const bool whole = Form() == EForm::kPlain && !mSlot.damagedAt && !mSlot.ownerLost && !mSlot.indexDamaged;
  if (mSlot.place && Place(mSection, *mSlot.place, whole ? ESlot::kIntact : ESlot::kInPart)) return;
  // A slot nobody can place: its values are not kept, the walk counts it.
  Damage();
  if (!mSlot.place) ++mExpected;
  Unplaced();
}

// A check that holds under a section and an index names the slot, whatever the walk believed. The
// sections tried: the one being read, the head's, the reader's own, and where a slot whose section record
// is damaged belongs in the other copy of the file, the section after the last sound one.
std::optional<std::pair<str, uint32_t>> TImageReader::CheckedPlace(const char* records, size_t size) const {
  std::vector<str> sections = {mSection};
  if (mImage.head) sections.push_back(*mImage.head);
  sections.push_back(mOwnSection);
  const auto following = mLastSection
                             ? std::upper_bound(mKnownSections.begin(), mKnownSections.end(), *mLastSection)
                             : mKnownSections.begin();
  if (following != mKnownSections.end()) sections.push_back(*following);
  for (const str& section : sections) {
    for (const uint32_t index : {mSlot.index, mExpected}) {
      if (index <= TPrefs::kMaxSlot && pf::SlotCheck(section, index, records, size) == *mSlot.check)
        return std::pair(section, index);
    }
  }
  return std::nullopt;
}

bool TImageReader::PlaceByCheck(const char* records, size_t size) {
  const auto place = CheckedPlace(records, size);
  if (!place) return false;
  mSection = place->first;
  mSectionKnown = true;
  if (size > 0) ++mImage.checkedSlots;
  // Its bytes whole and yet a value unreadable: a file of another key, whose slots are nobody's.
  const bool readable = !mSlot.damagedAt || *mSlot.damagedAt >= mSlot.start + size;
  if (!readable) Damage();
  if (!readable || !Place(place->first, place->second, ESlot::kIntact)) Unplaced();
  return true;
}

// False, with the slot's values lost, when another slot holds the place, or when the slots before it that
// the section lacks could not have been hidden by damage.
bool TImageReader::Place(const str& section, uint32_t index, ESlot state) {
  mExpected = index + 1;
  TPrefsImage::TSection& slots = mImage.sections[section];
  if (index > TPrefs::kMaxSlot || (slots.size() < index && index - slots.size() > mSlot.room)) {
    Damage();
    return false;
  }
  if (slots.size() <= index) slots.resize(index + 1);
  TPrefsImage::TSlotImage& slot = slots[index];
  if (slot.state != ESlot::kLost) {
    Damage();                                               // two slots claim the place: the first keeps it
    if (slot.values == mSlot.values) mSlot.values.clear();  // a repeat of it loses nothing
    return false;
  }
  mUnplaced = 0;
  slot.state = state;
  slot.values = std::move(mSlot.values);
  if (state == ESlot::kIntact) return true;
  for (auto value = slot.values.begin(); value != slot.values.end();)
    value = IsPrintable(value->first) ? std::next(value) : slot.values.erase(value);
  return true;
}

// The values of a slot that no place takes are not kept: they are counted, so that the loss is told.
void TImageReader::Unplaced() {
  ++mUnplaced;
  if (!mSlot.values.empty()) ++mImage.unplacedSlots;
}

void TImageReader::Finish() {
  SettleClaim(true);
  if (Form() == EForm::kChecked && (!mFileSound || !mImage.serial)) Damage();
  if (!mImage.head || !mImage.sections.count(*mImage.head)) Damage();
  for (const auto& [name, slots] : mImage.sections) {
    for (const TPrefsImage::TSlotImage& slot : slots)
      if (slot.state != ESlot::kIntact) Damage();
  }
  mImage.whole = mWhole;
}

}  // namespace

TPrefsImage ReadPrefsImage(TEncrypt& cipher, const std::string& bytes, const str& ownSection,
                           const std::vector<str>& knownSections) {
  return TImageReader(cipher, bytes, ownSection, knownSections).Read();
}
