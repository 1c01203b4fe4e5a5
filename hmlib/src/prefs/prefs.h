#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/encrypt.h"
#include "core/str.h"

class TXmlNode;

// The preference store: named values of a global slot and of each player, kept in the encrypted file
// "user:prefs.dat". One file holds a section per installation (install key); the store works on the
// section of the current install key and carries the others along unchanged.
//
// Every operation takes a user index: -1 for the global values, 0 and up for the players. Values are
// bytes; texts and integers are stored as text with a zero byte. The key of the cipher is the
// configuration value "encryptionkey"; without one the store refuses to save.
class TPrefs : public TEncrypt {
 public:
  using TValue = std::vector<signed char>;
  using TSlot = std::map<str, TValue>;  // slot 0: the global values; slot u + 1: player u
  using TSlots = std::vector<TSlot>;

  // Reads the file (a legacy XML file is converted and rewritten at once). canSave false keeps the
  // file untouched whatever is set.
  explicit TPrefs(bool canSave);
  // Does not write the file.
  ~TPrefs() = default;
  TPrefs(const TPrefs&) = delete;
  TPrefs& operator=(const TPrefs&) = delete;

  int GetNumUsers() const;
  // The text up to the value's first zero byte, or the default when the user or key has none.
  str GetStr(const str& key, const str& defaultValue, int user) const;
  // The value's leading decimal number (0 when it has none), or the default.
  int GetInt(const str& key, int defaultValue, int user) const;
  // 0 when the user does not exist (nothing written) or after copying the value into buffer; -1 when
  // the user has no such key; otherwise the value's length, which the buffer (null or size bytes) is
  // too small for.
  int GetBinary(const str& key, void* buffer, unsigned int size, int user) const;

  // Store the value (growing the section to hold the user) and, when save is set, write the file.
  // False, with a message, for a value the file could not carry back (user index above 1023, key over
  // 65,534 bytes, record over 4 MiB) or when the requested save failed.
  bool SetStr(const str& key, const str& value, int user, bool save);
  bool SetInt(const str& key, int value, int user, bool save);
  bool SetBinary(const str& key, const void* data, unsigned int size, int user, bool save);
  // Removes a player; every later one moves down by one index. Does not save.
  void DeleteUser(unsigned int user);
  // Writes the file now, so that values set without saving go out in one write. True when written or
  // when the store may not save.
  bool Save() { return SavePrefs(); }

  // The text's bytes and a zero byte.
  static TValue ToVec(const str& text);

 private:
  enum class EChunk { kRead, kEnd, kDamaged };

  // Limits of the file: slot indexes a reader accepts, a key length that fits 16 bits with its zero
  // byte, and a chunk payload.
  static constexpr int64_t kMaxSlot = 1024;
  static constexpr unsigned kMaxKeyLength = 65534;
  static constexpr uint32_t kMaxChunkSize = 0x400000;

  // The cipher pads every record to the next whole block.
  static size_t EncryptedSize(size_t plainSize) { return plainSize - plainSize % 8 + 8; }
  // Whether the loader would take back what the writer makes of a value or an install key; false with a
  // message. Whatever is stored passes here first, so a save never writes a chunk the loader refuses.
  static bool IsStorable(const str& key, size_t valueSize, int64_t slot);
  static bool IsStorableInstallKey(const str& installKey);
  const TSlot* FindSlot(int user) const;
  bool SetValue(const str& key, TValue value, int user, bool save);

  // Reading the chunk form.
  void LoadPrefs();
  bool ReadInstallFile();
  bool ReadChunks(const std::string& bytes, bool keyFromFile);
  EChunk ReadChunk(const std::string& bytes, size_t& offset, char tag[4], std::string& payload);
  // Reading the legacy XML form.
  bool LoadXMLPrefs(bool keyFromFile);
  bool ReadLegacyDocument(TXmlNode& document);
  // Writing.
  bool SavePrefs();
  void GetChunk(std::string& out, const TSlot& slot);
  void AppendEncrypted(std::string& out, const char* tag, const void* plain, size_t size);
  bool BackUpDamagedFile();

  std::map<str, TSlots> mInstalls;  // by install key, lower case
  TSlots* mCurrent = nullptr;       // the section of mInstallKey
  str mKeyText;
  str mFileName;
  str mInstallKey;
  bool mCanSave;
  // The file did not load cleanly: it is backed up before a save replaces it.
  bool mDamaged = false;
};
