// Preference files. The first byte of an input chooses its form:
//   0  the file's bytes as they are, read with a key;
//   1  chunks whose payloads the harness enciphers: a four-letter tag, a 32-bit little-endian length and
//      the plain payload, padded with zeros to whole blocks (its last byte is what deciphering takes for
//      the pad count); "USER" chunks stay in the clear;
//   2  a legacy document that the harness enciphers into the legacy file;
//   3  the file's bytes as they are, read without a key.
// Every value found is read back every way; then whatever loaded is saved, with its backup the same
// bytes, and the saved file must load whole with the same values and save again to the same bytes but
// for its head (which numbers the saves). A file the key reads nothing of is left as it is.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/encrypt.h"
#include "core/littleendian.h"
#include "fuzzfiles.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "require.h"
#include "support/documents.h"

namespace {

const char kKeyText[] = "Fuzz3rKeyAAA";

// The chunk form with each payload enciphered as it stands; the keys of the values go to keys.
std::string EncipherChunks(const std::string& plain, std::vector<str>& keys) {
  TEncrypt cipher(kKeyText);
  std::string out;
  for (size_t at = 0; at + 8 <= plain.size();) {
    const std::string tag = plain.substr(at, 4);
    std::string payload = plain.substr(at + 8, hmReadU32LE(plain.data() + at + 4));
    at += 8 + payload.size();
    if (tag[0] == 'K' && payload.size() >= 2) {
      const size_t keyLength = std::min<size_t>(hmReadU16LE(payload.data()), payload.size() - 2);
      keys.push_back(str(payload.data() + 2, static_cast<unsigned>(keyLength)).c_str());
    }
    if (tag[0] != 'U' && !payload.empty()) {
      payload.resize((payload.size() + 7) / 8 * 8, '\0');
      std::string whole(cipher.EncryptBinary(payload.data(), payload.size(), nullptr, 0, false), '\0');
      cipher.EncryptBinary(payload.data(), payload.size(), whole.data(), whole.size(), false);
      payload = whole.substr(0, payload.size());  // without the block of padding enciphering adds
    }
    out += tag;
    hmAppendU32LE(out, static_cast<uint32_t>(payload.size()));
    out += payload;
  }
  return out;
}

// The values of the keys that each slot holds.
using TValues = std::map<std::pair<int, std::string>, std::string>;

TValues ReadEveryWay(const TPrefs& prefs, const std::vector<str>& keys) {
  TValues values;
  std::vector<char> buffer;
  for (int user = -1; user < prefs.GetNumUsers(); ++user) {
    for (const str& key : keys) {
      prefs.GetStr(key, "none", user);
      prefs.GetInt(key, -1, user);
      const int size = prefs.GetBinary(key, nullptr, 0, user);
      buffer.resize(size > 0 ? size : 1);
      if (prefs.GetBinary(key, buffer.data(), static_cast<unsigned>(buffer.size()), user) == 0 && size >= 0)
        values[{user, key.c_str()}] = std::string(buffer.data(), static_cast<size_t>(size));
    }
  }
  return values;
}

enum class ELoaded { kWhole, kDamaged, kKeyReadsNothing };

// Loads the preference file, reads it, and saves it (by setting one value); how it loaded, and the values
// it holds when saved.
ELoaded LoadAndSave(const std::vector<str>& keys, TValues& values) {
  TPrefs prefs(true);
  ReadEveryWay(prefs, keys);
  prefs.SetInt("fuzz", 1, -1, true);
  values = ReadEveryWay(prefs, keys);
  if (prefs.KeyReadsNothing()) return ELoaded::kKeyReadsNothing;
  return prefs.WasDamaged() ? ELoaded::kDamaged : ELoaded::kWhole;
}

// The file after its first chunk, the head.
std::string WithoutHead(const std::string& file) {
  return file.size() < 8
             ? file
             : file.substr(std::min<size_t>(file.size(), 8 + size_t{hmReadU32LE(file.data() + 4)}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int form = data[0] % 4;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<str> keys = {"name", "curuser", "chosenlanguage", "fuzz", ""};
  std::string file = body;
  if (form == 1) file = EncipherChunks(body, keys);
  if (form == 2) file = MakeLegacyPrefsFile(kKeyText, body);
  const std::string path = UseScratchFolders() + "/user/prefs.dat";
  // Each input starts with the file alone: no backup, no damaged copies kept before.
  for (const auto& entry : std::filesystem::directory_iterator(UseScratchFolders() + "/user"))
    if (entry.path().filename() != "prefs.dat") std::filesystem::remove(entry.path());
  if (!WriteDiskFile(path, file.data(), file.size())) return 0;
  TPlatform::SetConfig(TPlatform::kEncryptionKey, form == 3 ? "" : kKeyText);

  TValues saved, reread;
  const ELoaded loaded = LoadAndSave(keys, saved);
  if (form == 3) return 0;  // nothing is saved without a key
  const std::string savedFile = ReadDiskFile(path);
  if (loaded == ELoaded::kKeyReadsNothing) {
    Require(savedFile == file && ReadDiskFile(path + ".bak").empty() &&
                TPrefs::CheckSavedFiles() != TPrefs::ESavedFiles::kReadable,
            "A file the key reads nothing of was written over");
    return 0;
  }
  Require(ReadDiskFile(path + ".bak") == savedFile, "A saved preference file's backup differs from it");
  Require(LoadAndSave(keys, reread) == ELoaded::kWhole, "A saved preference file does not load whole");
  Require(reread == saved, "A saved preference file reads back other values than were saved");
  Require(WithoutHead(ReadDiskFile(path)) == WithoutHead(savedFile),
          "A saved preference file does not load and save again unchanged");
  return 0;
}
