// The preference file: a sequence of chunks, each a four-letter tag, a little-endian 32-bit payload
// length and the payload. "IKEY" starts the section of an install key, "USER" (in the clear, a 16-bit
// slot index) starts a slot, "KVPR" is one value: a 16-bit key length with its zero byte, the key, the
// zero byte and the value bytes. Every "IKEY" and "KVPR" payload is enciphered on its own.

#include <unistd.h>

#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/littleendian.h"
#include "file/file.h"
#include "prefs/prefs.h"

namespace {

const char kBackupName[] = "user:prefs.dat.bak";

// length bytes of a payload from start, up to a zero byte.
str PayloadText(const std::string& payload, size_t start, size_t length) {
  const char* bytes = payload.data() + start;
  const void* end = std::memchr(bytes, 0, length);
  return str(bytes, end ? static_cast<const char*>(end) - bytes : length);
}

str LowerCase(str text) {
  text.downcase();
  return text;
}

// A preference file that is there but cannot be read must never be replaced unseen.
bool PresentOnDisk(const str& name) {
  const TResourceLocation location = TFile::TranslateResource(name, false);
  return location.kind == TResourceLocation::kDisk && access(location.path.c_str(), F_OK) == 0;
}

bool WriteWholeFile(const char* name, const void* bytes, size_t size) {
  TFile file;
  if (!file.Open(name, kFileWrite)) {
    WriteDbg("Cannot write %s", name);
    return false;
  }
  const bool written = file.Write(bytes, size) == size;
  return file.Close() && written;
}

}  // namespace

void TPrefs::LoadPrefs() {
  const bool keyFromFile = ReadInstallFile();
  if (!IsStorableInstallKey(mInstallKey)) mInstallKey = "unknown";
  mInstallKey.downcase();
  mCurrent = &mInstalls[mInstallKey];

  TFile file;
  if (!file.Open(mFileName, kFileRead)) {
    mDamaged = PresentOnDisk(mFileName);
    if (mDamaged) WriteDbg("Cannot read the preference file %s: it is kept as it is.", mFileName.c_str());
    return;
  }
  std::string bytes;
  const bool read = file.ReadWhole(bytes);
  file.Close();
  if (bytes.compare(0, 2, "<>") == 0) {
    mDamaged = !LoadXMLPrefs(keyFromFile);
    SavePrefs();
    return;
  }
  mDamaged = !read || !ReadChunks(bytes, keyFromFile);
  if (mDamaged) WriteDbg("The preference file is damaged or has another key: only part of it was read.");
}

// "install.txt" names the installation: its content up to a zero byte replaces the install key. An
// empty one asks for the key at the head of the preference file: then the result is true.
bool TPrefs::ReadInstallFile() {
  TFile file;
  if (!file.Open("install.txt", kFileReadText)) return false;
  std::string content;
  if (!file.ReadWhole(content)) {
    WriteDbg("Cannot read install.txt");
    return false;
  }
  if (content.empty()) return true;
  mInstallKey = content.c_str();
  return false;
}

// True when the whole file was read.
bool TPrefs::ReadChunks(const std::string& bytes, bool keyFromFile) {
  size_t offset = 0;
  char tag[4];
  std::string payload;
  const EChunk first = ReadChunk(bytes, offset, tag, payload);
  if (first == EChunk::kEnd) return true;
  if (first == EChunk::kDamaged || tag[0] != 'I') return false;
  str section = LowerCase(PayloadText(payload, 0, payload.size()));
  if (!IsStorableInstallKey(section)) return false;
  mInstalls[section];  // kept even when empty, as the writer wrote it
  if (keyFromFile) {
    mInstallKey = section;
    mCurrent = &mInstalls[mInstallKey];
  }
  size_t slot = 0;
  bool whole = true;
  for (;;) {
    const EChunk chunk = ReadChunk(bytes, offset, tag, payload);
    if (chunk != EChunk::kRead) return whole && chunk == EChunk::kEnd;
    switch (tag[0]) {
      case 'K': {
        if (payload.size() < 2) return false;
        const size_t keySize = hmReadU16LE(payload.data());
        if (keySize + 2 > payload.size()) return false;
        const str key = PayloadText(payload, 2, keySize);
        // A value the writer could not carry back is left out; the file is then kept as a backup.
        if (!IsStorable(key, payload.size() - 2 - keySize, slot)) {
          whole = false;
          break;
        }
        TSlots& slots = mInstalls[section];
        if (slots.size() <= slot) slots.resize(slot + 1);
        slots[slot][key] = TValue(payload.begin() + 2 + keySize, payload.end());
        break;
      }
      case 'U': {
        if (payload.size() < 2) return false;
        slot = hmReadU16LE(payload.data());
        if (slot > kMaxSlot) return false;
        TSlots& slots = mInstalls[section];
        if (slots.size() <= slot) slots.resize(slot + 1);
        break;
      }
      case 'I':
        section = LowerCase(PayloadText(payload, 0, payload.size()));
        if (!IsStorableInstallKey(section)) return false;
        mInstalls[section];
        break;
      default:
        return false;
    }
  }
}

TPrefs::EChunk TPrefs::ReadChunk(const std::string& bytes, size_t& offset, char tag[4],
                                 std::string& payload) {
  const size_t left = bytes.size() - offset;
  if (left == 0) return EChunk::kEnd;
  if (left < 8) return EChunk::kDamaged;
  const char* header = bytes.data() + offset;
  std::memcpy(tag, header, 4);
  const uint32_t length = hmReadU32LE(header + 4);
  if (length == 0 || length > kMaxChunkSize || length > left - 8) return EChunk::kDamaged;
  payload.assign(header + 8, header + 8 + length);
  offset += 8 + length;
  if (tag[0] == 'U') return EChunk::kRead;
  if (DecryptBinary(payload.data(), length, payload.data(), length, false) != 0 || GetLastSize() == 0) {
    return EChunk::kDamaged;
  }
  payload.resize(GetLastSize());
  return EChunk::kRead;
}

bool TPrefs::SavePrefs() {
  if (!mCanSave) return true;
  if (mKeyText.empty()) {
    WriteDbg("Preferences not saved: no encryption key is configured.");
    return false;
  }
  std::string out;
  const TValue head = ToVec(mInstallKey);
  AppendEncrypted(out, "IKEY", head.data(), head.size());
  for (const auto& [installKey, slots] : mInstalls) {
    const TValue name = ToVec(installKey);
    AppendEncrypted(out, "IKEY", name.data(), name.size());
    for (size_t slot = 0; slot < slots.size(); ++slot) {
      out += "USER";
      hmAppendU32LE(out, 2);
      hmAppendU16LE(out, static_cast<uint16_t>(slot));
      GetChunk(out, slots[slot]);
    }
  }
  if (mDamaged && !BackUpDamagedFile()) return false;
  if (!WriteWholeFile(mFileName.c_str(), out.data(), out.size())) {
    WriteDbg("Preferences not saved: the previous file is kept.");
    return false;
  }
  return true;
}

void TPrefs::GetChunk(std::string& out, const TSlot& slot) {
  std::string record;
  for (const auto& [key, value] : slot) {
    record.clear();
    hmAppendU16LE(record, static_cast<uint16_t>(key.length() + 1));
    record.append(key.c_str(), key.length() + 1);
    record.insert(record.end(), value.begin(), value.end());
    AppendEncrypted(out, "KVPR", record.data(), record.size());
  }
}

void TPrefs::AppendEncrypted(std::string& out, const char* tag, const void* plain, size_t size) {
  const unsigned int length = EncryptBinary(plain, size, nullptr, 0, false);
  out.append(tag, 4);
  hmAppendU32LE(out, length);
  out.resize(out.size() + length);
  EncryptBinary(plain, size, &out[out.size() - length], length, false);
}

// A file that did not load cleanly may still hold what a later version or a repair can read.
bool TPrefs::BackUpDamagedFile() {
  TFile file;
  std::string old;
  const bool opened = file.Open(mFileName, kFileRead);
  if (opened ? !file.ReadWhole(old) : PresentOnDisk(mFileName)) {
    WriteDbg("Preferences not saved: cannot read the damaged file to back it up.");
    return false;
  }
  file.Close();
  if (!old.empty() && !WriteWholeFile(kBackupName, old.data(), old.size())) {
    WriteDbg("Preferences not saved: cannot back up the damaged file.");
    return false;
  }
  mDamaged = false;
  return true;
}
