#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/str.h"
#include "prefs/prefs.h"

class TEncrypt;

// What one preference file holds, as far as it can be read, and how sure the reader is of each slot.
struct TPrefsImage {
  enum class ESlot {
    kLost,    // nothing of it was read
    kInPart,  // damaged: the values read are its own, some may be missing or wrong
    kIntact,  // read whole (and its check held, in a file that carries checks)
  };
  struct TSlotImage {
    TPrefs::TSlot values;
    ESlot state = ESlot::kLost;
  };
  using TSection = std::vector<TSlotImage>;

  std::map<str, TSection> sections;  // by install key, lower case
  // The installation that wrote the file, unless its record is damaged.
  std::optional<str> head;
  // The number of the save that wrote the file, when it carries checks and its head is sound.
  std::optional<uint32_t> serial;
  // Read to its end, every record sound and every check holding.
  bool whole = false;
  // Slots whose values were read but that no place could take (their section or index unknown, or a
  // place another slot held): their values are not in the image.
  size_t unplacedSlots = 0;
  // Enciphered records whose headers the writer could have made, and how many of them deciphered to a
  // record the writer makes: a key that deciphers not one is not the key that wrote the file.
  size_t sealedRecords = 0;
  size_t readRecords = 0;
  // Slots holding values whose checks held: their bytes are as the writer wrote them, whichever key
  // reads them.
  size_t checkedSlots = 0;
};

// Reads the bytes of a preference file in the chunk form, with or without checks. Past a damaged
// stretch it goes on at the next sound chunk; a value reaches a slot only when the slot's check vouches
// for it or nothing damaged lies between the value and its slot's start. A slot whose section record is
// damaged is placed by its check, trying the reader's own section and the section names given (those of
// another copy of the file).
TPrefsImage ReadPrefsImage(TEncrypt& cipher, const std::string& bytes, const str& ownSection,
                           const std::vector<str>& knownSections);

// The document of a legacy XML file: enciphered as Base64 text in "data1", its checksum in "data2".
struct TLegacyText {
  bool sealed = false;   // the file holds an enciphered document
  bool checked = false;  // it deciphered to text whose checksum holds
  str text;
  // Deciphered under the key: its checksum holds, or the text reads as a document (what a damaged file's
  // first block still shows), which under another key it does only by rare chance.
  bool Deciphered() const;
};
TLegacyText DecipherLegacyFile(TEncrypt& cipher, const std::string& bytes);

// The installations that come back from a file and its backup, with how each slot came back.
struct TPrefsRestored {
  std::map<str, TPrefs::TSlots> installs;
  std::map<str, std::vector<TPrefs::ERestored>> states;
};

// Each slot from the newest copy that holds it whole, else what the damaged copies hold of it. A backup
// of another save than the file's, when whole, is taken whole, with from the file only the slots and
// sections it has no place for: slots of different saves may be different players (one deleted in
// between moves the later ones). The backup may be null.
TPrefsRestored RestorePrefsImages(const TPrefsImage& file, const TPrefsImage* backup);
