#include "prefs/prefsformat.h"

#include <zlib.h>

#include "core/littleendian.h"

namespace prefsformat {

namespace {

// The name with its zero byte and a number, the start of every check but the file's.
uint32_t NameCheck(const str& installKey, uint32_t number) {
  std::string bytes(installKey.c_str(), installKey.length() + 1);
  hmAppendU32LE(bytes, number);
  return Crc(0, bytes.data(), bytes.size());
}

}  // namespace

uint32_t Crc(uint32_t crc, const void* bytes, size_t size) {
  const auto* next = static_cast<const Bytef*>(bytes);
  while (size > 0) {
    const uInt part = size > 0x40000000 ? 0x40000000 : static_cast<uInt>(size);
    crc = static_cast<uint32_t>(crc32(crc, next, part));
    next += part;
    size -= part;
  }
  return crc;
}

uint32_t HeadCheck(const str& installKey, uint32_t serial) {
  return NameCheck(installKey, serial);
}

// The head's and a section's checks differ in what the number means, so a section record moved to the
// head fails there.
uint32_t SectionCheck(const str& installKey, uint32_t slots) {
  return ~NameCheck(installKey, slots);
}

uint32_t SlotCheck(const str& installKey, uint32_t slot, const char* records, size_t size) {
  return Crc(NameCheck(installKey, slot), records, size);
}

}  // namespace prefsformat
