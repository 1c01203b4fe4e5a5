// Loading, restoring and writing the preference file (its layout is in prefsformat.h, the reading past
// damage in prefsreader.cpp).

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/debug.h"
#include "core/littleendian.h"
#include "file/file.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "prefs/prefsformat.h"
#include "prefs/prefsimage.h"

namespace {

namespace pf = prefsformat;

enum class EStored { kAbsent, kRead, kUnreadable };

// A file that is there but cannot be read must never be replaced unseen.
bool PresentOnDisk(const str& name) {
  const TResourceLocation location = TFile::TranslateResource(name, false);
  return location.kind == TResourceLocation::kDisk && access(location.path.c_str(), F_OK) == 0;
}

EStored ReadStored(const str& name, std::string& bytes) {
  TFile file;
  if (!file.Open(name, kFileRead)) return PresentOnDisk(name) ? EStored::kUnreadable : EStored::kAbsent;
  const bool read = file.ReadWhole(bytes);
  file.Close();
  return read ? EStored::kRead : EStored::kUnreadable;
}

bool WriteWholeFile(const str& name, const std::string& bytes) {
  TFile file;
  if (!file.Open(name, kFileWrite)) {
    WriteDbg("Cannot write %s", name.c_str());
    return false;
  }
  const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
  return file.Close() && written;
}

bool IsLegacyFile(const std::string& bytes) {
  return bytes.compare(0, 2, "<>") == 0;
}

// What the copies of the file tell of the key: whether they hold records enciphered under some key,
// whether any of those deciphered under this one, and whether checks that need no key show their bytes as
// written. A key the game never changes that deciphers not one record of copies shown whole is not the
// key that wrote them: the install is damaged. Where nothing shows them whole, the copies may be what is
// damaged.
class TKeyTally {
 public:
  void Add(const TPrefsImage& image) {
    mSealed = mSealed || image.sealedRecords > 0;
    mRead = mRead || image.readRecords > 0;
    mWhole = mWhole || image.checkedSlots > 0;
  }
  // A legacy file's document is enciphered as a whole, and has no check that needs no key.
  void AddLegacy(TEncrypt& cipher, const std::string& bytes) {
    const TLegacyText legacy = DecipherLegacyFile(cipher, bytes);
    mSealed = mSealed || legacy.sealed;
    mRead = mRead || (legacy.sealed && legacy.Deciphered());
  }
  void AddStored(TEncrypt& cipher, const std::string& bytes, const str& ownSection) {
    if (IsLegacyFile(bytes)) {
      AddLegacy(cipher, bytes);
    } else {
      Add(ReadPrefsImage(cipher, bytes, ownSection, {}));
    }
  }
  TPrefs::ESavedFiles Verdict() const {
    if (!mSealed || mRead) return TPrefs::ESavedFiles::kReadable;
    return mWhole ? TPrefs::ESavedFiles::kUnderAnotherKey : TPrefs::ESavedFiles::kUnreadable;
  }
  bool Read() const { return mRead; }

 private:
  bool mSealed = false;
  bool mRead = false;
  bool mWhole = false;
};

// "install.txt" names the installation: its content up to a zero byte replaces the install key. An
// empty one asks for the key at the head of the preference file: then the result is true.
bool ReadInstallFile(str& installKey) {
  TFile file;
  if (!file.Open("install.txt", kFileReadText)) return false;
  std::string content;
  if (!file.ReadWhole(content)) {
    WriteDbg("Cannot read install.txt");
    return false;
  }
  if (content.empty()) return true;
  installKey = content.c_str();
  return false;
}

// This installation's key, lower case: the configured one, or the one "install.txt" gives.
str OwnInstallKey(bool& keyFromFile) {
  str installKey = TPlatform::GetConfig(TPlatform::kInstallKey, str());
  if (installKey.empty()) installKey = "unknown";
  keyFromFile = ReadInstallFile(installKey);
  if (!TPrefs::IsStorableInstallKey(installKey)) installKey = "unknown";
  installKey.downcase();
  return installKey;
}

const char* Describe(TPrefs::ERestored state) {
  switch (state) {
    case TPrefs::ERestored::kIntact:
      return "whole";
    case TPrefs::ERestored::kFromBackup:
      return "from the backup";
    case TPrefs::ERestored::kInPart:
      return "in part";
    case TPrefs::ERestored::kLost:
      break;
  }
  return "lost";
}

}  // namespace

void TPrefs::LoadPrefs() {
  WriteHeldSaves();
  bool keyFromFile = false;
  mInstallKey = OwnInstallKey(keyFromFile);
  mCurrent = &mInstalls[mInstallKey];

  std::string bytes;
  const EStored stored = ReadStored(mFileName, bytes);
  if (stored == EStored::kUnreadable) {
    mUnreadable = true;
    WriteDbg("Cannot read the preference file %s: it is kept as it is.", mFileName.c_str());
  }
  if (stored == EStored::kRead && IsLegacyFile(bytes)) {
    TKeyTally tally;
    tally.AddLegacy(*this, bytes);
    std::string backupBytes;
    if (ReadStored(kBackupName, backupBytes) == EStored::kRead)
      tally.AddStored(*this, backupBytes, mInstallKey);
    if (tally.Verdict() != ESavedFiles::kReadable) {
      LeaveUnread(tally.Verdict());
      return;
    }
    mDamaged = !LoadXMLPrefs(keyFromFile, bytes);
    if (mDamaged) {
      mDamagedBytes = bytes;
      for (const TSlot& slot : *mCurrent)
        mRestored.push_back(slot.empty() ? ERestored::kLost : ERestored::kInPart);
    }
    mUnsaved = true;
    SavePrefs();
    return;
  }
  const TPrefsImage file =
      stored == EStored::kRead ? ReadPrefsImage(*this, bytes, mInstallKey, {}) : TPrefsImage();
  if (stored == EStored::kRead && file.whole) {
    RestoreFrom(file, nullptr, true, keyFromFile);
    KeepStrayBackup();
    return;
  }
  std::string backupBytes;
  const bool hasBackup = ReadStored(kBackupName, backupBytes) == EStored::kRead;
  if (stored == EStored::kAbsent && !hasBackup) return;  // the first start

  std::vector<str> sections;
  for (const auto& section : file.sections) sections.push_back(section.first);
  const TPrefsImage backup =
      hasBackup ? ReadPrefsImage(*this, backupBytes, mInstallKey, sections) : TPrefsImage();
  TKeyTally tally;
  tally.Add(file);
  tally.Add(backup);
  if (tally.Verdict() != ESavedFiles::kReadable) {
    LeaveUnread(tally.Verdict());
    return;
  }
  mDamaged = true;
  if (stored == EStored::kRead) {
    mDamagedBytes = bytes;
    RestoreFrom(file, hasBackup ? &backup : nullptr, true, keyFromFile);
  } else {
    RestoreFrom(backup, nullptr, false, keyFromFile);
  }
  str summary;
  for (size_t slot = 0; slot < mRestored.size(); ++slot)
    summary += str::getFormatted(" %s%s", slot ? "" : "global ", Describe(mRestored[slot]));
  if (const size_t unplaced = file.unplacedSlots + backup.unplacedSlots)
    summary += str::getFormatted("; the values of %zu slot(s) belong to no player's place and are not kept",
                                 unplaced);
  WriteDbg("The preference file %s was damaged or missing%s; restored:%s", mFileName.c_str(),
           backup.whole ? " (its backup is whole)" : "", summary.c_str());
  mUnsaved = true;
  if (!mUnreadable) SavePrefs();
}

void TPrefs::LeaveUnread(ESavedFiles state) {
  mKeyReadsNothing = true;
  WriteDbg("The preference file %s and its backup %s: they are left as they are, and nothing is saved.",
           mFileName.c_str(), DescribeUnread(state));
}

const char* TPrefs::DescribeUnread(ESavedFiles state) {
  return state == ESavedFiles::kUnderAnotherKey
             ? "are whole but were written under another encryption key"
             : "cannot be read with the encryption key: either the key or the files are damaged";
}

TPrefs::ESavedFiles TPrefs::CheckSavedFiles() {
  WriteHeldSaves();
  const str keyText = TPlatform::GetConfig(TPlatform::kEncryptionKey, str());
  if (keyText.empty()) return ESavedFiles::kReadable;  // nothing is read or written without a key
  TEncrypt cipher(keyText);
  bool keyFromFile = false;
  const str ownSection = OwnInstallKey(keyFromFile);
  TKeyTally tally;
  for (const char* name : {kFileName, kBackupName}) {
    std::string bytes;
    if (!tally.Read() && ReadStored(name, bytes) == EStored::kRead)
      tally.AddStored(cipher, bytes, ownSection);
  }
  const ESavedFiles state = tally.Verdict();
  if (state != ESavedFiles::kReadable)
    WriteDbg("The preference files %s: they are left as they are.", DescribeUnread(state));
  return state;
}

// What the file (and its backup) hold, restored into the store. fromFile false: the file is missing
// and what came back is the backup's.
void TPrefs::RestoreFrom(const TPrefsImage& file, const TPrefsImage* backup, bool fromFile,
                         bool keyFromFile) {
  TPrefsRestored restored = RestorePrefsImages(file, backup);
  for (auto& [section, slots] : restored.installs) {
    // Slots at a section's end of which nothing came back are not kept: they would come back as players
    // without a name, and a file that claims many would be written back many times its size.
    const std::vector<ERestored>& states = restored.states[section];
    size_t kept = slots.size();
    while (kept > 0 && states[kept - 1] == ERestored::kLost) --kept;
    slots.resize(kept);
    mInstalls[section] = std::move(slots);
  }
  SetCurrentSection(file.head || !backup ? file.head : backup->head, keyFromFile);
  mSerial = std::max(file.serial.value_or(0), backup && backup->serial ? *backup->serial : 0);
  if (!mDamaged) return;
  mRestored = restored.states[mInstallKey];
  if (fromFile) return;
  for (ERestored& state : mRestored)
    if (state == ERestored::kIntact) state = ERestored::kFromBackup;
}

void TPrefs::SetCurrentSection(const std::optional<str>& head, bool keyFromFile) {
  if (keyFromFile && head) mInstallKey = *head;
  mCurrent = &mInstalls[mInstallKey];
}

// A backup that is not whole (an older version kept damaged files under its name) is kept beside before
// the next save replaces it.
void TPrefs::KeepStrayBackup() {
  std::string bytes;
  if (!mCanSave || ReadStored(kBackupName, bytes) != EStored::kRead ||
      ReadPrefsImage(*this, bytes, mInstallKey, {}).whole)
    return;
  mDamagedBytes = bytes;
}

bool TPrefs::SavePrefs() {
  if (!mCanSave) return true;
  const bool written = WritePrefs();
  if (written) mUnsaved = false;
  if (mSaveObserver) mSaveObserver(written);
  return written;
}

// The file, then the same bytes as its backup; a damaged file is kept beside first.
bool TPrefs::WritePrefs() {
  if (mKeyText.empty()) {
    WriteDbg("Preferences not saved: no encryption key is configured.");
    return false;
  }
  if (mUnreadable) {
    WriteDbg("Preferences not saved: %s is there but cannot be read.", mFileName.c_str());
    return false;
  }
  if (mKeyReadsNothing) {
    WriteDbg("Preferences not saved: %s cannot be read with the encryption key.", mFileName.c_str());
    return false;
  }
  if (!KeepDamagedFile()) return false;
  const std::string out = BuildFile(mSerial + 1);
  if (!WriteWholeFile(mFileName, out) && !(MakeRoomForFile() && WriteWholeFile(mFileName, out))) {
    WriteDbg("Preferences not saved: the previous file is kept.");
    return false;
  }
  ++mSerial;
  if (!WriteWholeFile(kBackupName, out)) WriteDbg("Preferences saved, but not their backup %s.", kBackupName);
  return true;
}

std::string TPrefs::BuildFile(uint32_t serial) {
  std::string rest, records, plain;
  for (const auto& [installKey, slots] : mInstalls) {
    plain.assign(installKey.c_str(), installKey.length() + 1);
    hmAppendU32LE(plain, static_cast<uint32_t>(slots.size()));
    hmAppendU32LE(plain, pf::SectionCheck(installKey, static_cast<uint32_t>(slots.size())));
    AppendEncrypted(rest, pf::kInstallTag, plain.data(), plain.size());
    for (size_t slot = 0; slot < slots.size(); ++slot) {
      records.clear();
      GetChunk(records, slots[slot]);
      rest.append(pf::kUserTag, 4);
      hmAppendU32LE(rest, pf::kCheckedUserSize);
      hmAppendU16LE(rest, static_cast<uint16_t>(slot));
      hmAppendU32LE(rest,
                    pf::SlotCheck(installKey, static_cast<uint32_t>(slot), records.data(), records.size()));
      rest += records;
    }
  }
  plain.assign(mInstallKey.c_str(), mInstallKey.length() + 1);
  hmAppendU32LE(plain, serial);
  hmAppendU32LE(plain, pf::HeadCheck(mInstallKey, serial));
  hmAppendU32LE(plain, pf::Crc(0, rest.data(), rest.size()));
  std::string out;
  AppendEncrypted(out, pf::kInstallTag, plain.data(), plain.size());
  return out + rest;
}

void TPrefs::GetChunk(std::string& out, const TSlot& slot) {
  std::string record;
  for (const auto& [key, value] : slot) {
    record.clear();
    hmAppendU16LE(record, static_cast<uint16_t>(key.length() + 1));
    record.append(key.c_str(), key.length() + 1);
    record.insert(record.end(), value.begin(), value.end());
    AppendEncrypted(out, pf::kValueTag, record.data(), record.size());
  }
}

void TPrefs::AppendEncrypted(std::string& out, const char* tag, const void* plain, size_t size) {
  const unsigned int length = EncryptBinary(plain, size, nullptr, 0, false);
  out.append(tag, 4);
  hmAppendU32LE(out, length);
  out.resize(out.size() + length);
  EncryptBinary(plain, size, &out[out.size() - length], length, false);
}

// A new file is written beside the old one and the backup before it replaces the old one. Where there is
// no room for three, the backup makes way, but only while the file on disk is whole: one whole copy is
// there at every moment, and the next save writes the backup again.
bool TPrefs::MakeRoomForFile() {
  std::string bytes;
  if (ReadStored(mFileName, bytes) != EStored::kRead || !ReadPrefsImage(*this, bytes, mInstallKey, {}).whole)
    return false;
  const TResourceLocation backup = TFile::TranslateResource(kBackupName, false);
  return backup.kind == TResourceLocation::kDisk &&
         (std::remove(backup.path.c_str()) == 0 || access(backup.path.c_str(), F_OK) != 0);
}

// A damaged file may still hold what a repair can read: it is kept beside before it is replaced, under the
// first name no kept copy holds, so that a copy once kept is never replaced. Bytes kept already are not
// kept twice.
bool TPrefs::KeepDamagedFile() {
  if (mDamagedBytes.empty()) return true;
  str name = kDamagedName;
  for (unsigned copy = 2;; ++copy) {
    std::string kept;
    const EStored stored = ReadStored(name, kept);
    if (stored == EStored::kAbsent) break;
    if (stored == EStored::kRead && kept == mDamagedBytes) {
      mDamagedBytes.clear();
      mKeptDamagedName = name;
      return true;
    }
    name = str::getFormatted("%s.%u", kDamagedName, copy);
  }
  if (!WriteWholeFile(name, mDamagedBytes)) {
    WriteDbg("Preferences not saved: cannot keep the damaged file as %s.", name.c_str());
    return false;
  }
  mDamagedBytes.clear();
  mKeptDamagedName = name;
  return true;
}
