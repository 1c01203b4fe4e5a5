#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/encrypt.h"
#include "core/str.h"

class TXmlNode;
struct TPrefsImage;

// The preference store: named values of a global slot and of each player, kept in the encrypted file
// "user:prefs.dat". One file holds a section per installation (install key); the store works on the
// section of the current install key and carries the others along unchanged.
//
// Every operation takes a user index: -1 for the global values, 0 and up for the players. Values are
// bytes; texts and integers are stored as text with a zero byte. The key of the cipher is the
// configuration value "encryptionkey"; without one the store refuses to save.
//
// A save asked for while a batch is open (TSaveBatch; the event loop keeps one open through each of its
// passes) is held and goes out when the outermost batch closes, once however often it was asked: a
// setting saved again and again within a pass is written once, and before the pass ends. A held save
// also goes out before a frame is drawn (WriteHeldSaves), before any store reads the file back, and when
// its store is deleted.
//
// Every save writes the file and then the same bytes to the backup "user:prefs.dat.bak". The file
// carries checks that tell any change to its bytes. A damaged file is kept as "user:prefs.dat.damaged"
// (a later one beside it, never over it); the store takes each slot from the newest copy in which it is
// whole, what no copy has whole from the damaged file as far as it can be read, reports what came back
// (GetRestored) and writes the result. Files of which not one record deciphers under the key were written
// under another key or are damaged throughout: the store reads nothing from them and never writes over
// them.
class TPrefs : public TEncrypt {
 public:
  using TValue = std::vector<signed char>;
  using TSlot = std::map<str, TValue>;  // slot 0: the global values; slot u + 1: player u
  using TSlots = std::vector<TSlot>;

  // How a slot came back from a damaged file.
  enum class ERestored {
    kIntact,      // whole in the file
    kFromBackup,  // whole in the backup, which it was taken from
    kInPart,      // some of its values read from a damaged copy: others may be missing or wrong
    kLost,        // not one of its values could be read
  };

  // Limits of the file: slot indexes a reader accepts, a key length that fits 16 bits with its zero
  // byte, and a chunk payload.
  static constexpr int64_t kMaxSlot = 1024;
  static constexpr unsigned kMaxKeyLength = 65534;
  static constexpr uint32_t kMaxChunkSize = 0x400000;

  static constexpr const char* kFileName = "user:prefs.dat";
  static constexpr const char* kBackupName = "user:prefs.dat.bak";
  // The first damaged file kept; later ones are kept as "prefs.dat.damaged.2", ".3" and on.
  static constexpr const char* kDamagedName = "user:prefs.dat.damaged";

  // While one exists, saves are held until the outermost one ends, which writes them.
  class TSaveBatch {
   public:
    TSaveBatch() { ++sBatches; }
    ~TSaveBatch();
    TSaveBatch(const TSaveBatch&) = delete;
    TSaveBatch& operator=(const TSaveBatch&) = delete;
  };
  // Writes every save held now, batches open or not. The display calls it before each frame it draws and
  // shows, so that no frame shows what the disk does not hold yet (a player made, a level won).
  static void WriteHeldSaves();

  // Reads the file (a legacy XML file is converted and rewritten at once, a damaged one restored and
  // rewritten), once every save held for another store has gone out. canSave false keeps every file
  // untouched whatever is set.
  explicit TPrefs(bool canSave);
  // Writes the file only when a save is held for it.
  ~TPrefs();
  TPrefs(const TPrefs&) = delete;
  TPrefs& operator=(const TPrefs&) = delete;

  int GetNumUsers() const;
  // The text up to the value's first zero byte, or the default when the user or key has none.
  str GetStr(const str& key, const str& defaultValue, int user) const;
  // The value's leading decimal number (0 when it has none; beyond an int, the nearest int), or the
  // default.
  int GetInt(const str& key, int defaultValue, int user) const;
  // 0 when the user does not exist (nothing written) or after copying the value into buffer; -1 when
  // the user has no such key; otherwise the value's length, which the buffer (null or size bytes) is
  // too small for.
  int GetBinary(const str& key, void* buffer, unsigned int size, int user) const;

  // Store the value (growing the section to hold the user) and, when save is set, write the file (when
  // the batch closes, while one is open). False, with a message, for a value the file could not carry back
  // (user index above 1023, key over 65,534 bytes, record over 4 MiB) or when a save made at once failed;
  // a value that could not be written stays in memory and goes out with the next save.
  bool SetStr(const str& key, const str& value, int user, bool save);
  bool SetInt(const str& key, int value, int user, bool save);
  bool SetBinary(const str& key, const void* data, unsigned int size, int user, bool save);
  // Removes a player; every later one moves down by one index. Does not save.
  void DeleteUser(unsigned int user);
  // Writes the file, so that values set without saving go out in one write: now, or when the batch
  // closes while one is open. False when a save made at once failed.
  bool Save();
  // Values changed since the file was last written.
  bool HasUnsavedValues() const { return mUnsaved; }
  // Told after every write of the file that was attempted (a held save's when it is made): whether it
  // went out.
  void SetSaveObserver(std::function<void(bool written)> observer) { mSaveObserver = std::move(observer); }

  // The file did not load whole: damaged, or missing beside its backup.
  bool WasDamaged() const { return mDamaged; }
  // Then, how each slot of the current installation came back (index 0: the global values, u + 1:
  // player u); empty when the file loaded whole. It may run past the section's last slot: the slots
  // after it were lost and are not kept.
  const std::vector<ERestored>& GetRestored() const { return mRestored; }
  // The name ("user:prefs.dat.damaged", ".2", ...) of the copy that holds the damaged file's bytes,
  // once the save that replaced the file kept it; "" before, and when nothing was kept.
  const str& GetKeptDamagedName() const { return mKeptDamagedName; }
  // What the configured key makes of the saved files (the file and its backup).
  enum class ESavedFiles {
    kReadable,         // a record deciphers, or no copy holds an enciphered record that tells of the key
    kUnderAnotherKey,  // not one record deciphers, and checks that need no key show the bytes as written
    kUnreadable,  // not one record deciphers, and nothing shows whether the key or the copies are damaged
  };
  // The file or its backup holds enciphered records, and not one of them deciphers under the key. The
  // store then holds no player and saves nothing.
  bool KeyReadsNothing() const { return mKeyReadsNothing; }
  // Reads the saved files without writing anything; a message when the key reads nothing of them.
  static ESavedFiles CheckSavedFiles();

  // The text's bytes and a zero byte.
  static TValue ToVec(const str& text);
  // Whether the loader would take back what the writer makes of a value or an install key; false with a
  // message. Whatever is stored passes here first, so a save never writes a chunk the loader refuses.
  static bool IsStorable(const str& key, size_t valueSize, int64_t slot);
  static bool IsStorableInstallKey(const str& installKey);

 private:
  // The cipher pads every record to the next whole block.
  static size_t EncryptedSize(size_t plainSize) { return plainSize - plainSize % 8 + 8; }
  const TSlot* FindSlot(int user) const;
  bool SetValue(const str& key, TValue value, int user, bool save);

  // Reading.
  void LoadPrefs();
  void RestoreFrom(const TPrefsImage& file, const TPrefsImage* backup, bool fromFile, bool keyFromFile);
  void SetCurrentSection(const std::optional<str>& head, bool keyFromFile);
  void KeepStrayBackup();
  void LeaveUnread(ESavedFiles state);
  static const char* DescribeUnread(ESavedFiles state);
  // Reading the legacy XML form.
  bool LoadXMLPrefs(bool keyFromFile, const std::string& bytes);
  bool ReadLegacyDocument(TXmlNode& document, const std::string& bytes);
  // Writing.
  bool SavePrefs();
  bool WritePrefs();
  std::string BuildFile(uint32_t serial);
  void GetChunk(std::string& out, const TSlot& slot);
  void AppendEncrypted(std::string& out, const char* tag, const void* plain, size_t size);
  bool KeepDamagedFile();
  bool MakeRoomForFile();

  std::map<str, TSlots> mInstalls;  // by install key, lower case
  TSlots* mCurrent = nullptr;       // the section of mInstallKey
  str mKeyText;
  str mFileName;
  str mInstallKey;
  bool mCanSave;
  uint32_t mSerial = 0;      // of the save that wrote the file last read or written
  bool mUnreadable = false;  // a file that is there but cannot be read is never saved over
  bool mKeyReadsNothing = false;
  bool mDamaged = false;
  std::vector<ERestored> mRestored;
  std::string mDamagedBytes;  // kept beside before the first save replaces them
  str mKeptDamagedName;
  bool mUnsaved = false;
  bool mSaveHeld = false;  // asked for during a batch, and in sHeldSaves
  std::function<void(bool)> mSaveObserver;

  // Batches open, and the stores whose saves they hold, in the order asked. Main thread only.
  static inline int sBatches = 0;
  static inline std::vector<TPrefs*> sHeldSaves;
};
