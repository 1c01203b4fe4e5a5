#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/encrypt.h"
#include "core/littleendian.h"
#include "core/str.h"

// A preference file read the way the format's own reader reads it, as this store read it before its
// files carried checks: the chunks in order, each named by its tag's first letter, an enciphered payload
// taken with any pad count it has room for, until the first chunk that cannot be read; a section record's
// name is its text up to the zero byte, a "USER" chunk's slot its first 16-bit word.
struct TFormatRead {
  using TSlot = std::map<std::string, std::string>;
  std::string head;  // the installation that wrote the file, lower case
  std::map<std::string, std::vector<TSlot>> sections;
};

inline TFormatRead ReadLikeTheFormat(const str& keyText, const std::string& bytes) {
  TEncrypt cipher(keyText);
  TFormatRead read;
  size_t offset = 0;
  char letter = 0;
  std::string payload;
  const auto chunk = [&] {
    if (bytes.size() - offset < 8) return false;
    letter = bytes[offset];
    const uint32_t length = hmReadU32LE(bytes.data() + offset + 4);
    if (length == 0 || length > 0x400000 || length > bytes.size() - offset - 8) return false;
    payload = bytes.substr(offset + 8, length);
    offset += 8 + length;
    if (letter == 'U') return true;
    if (cipher.DecryptBinary(payload.data(), length, payload.data(), length, false) != 0 ||
        cipher.GetLastSize() == 0)
      return false;
    payload.resize(cipher.GetLastSize());
    return true;
  };
  const auto text = [](const std::string& from) { return from.substr(0, from.find('\0')); };
  const auto sectionName = [&](const std::string& from) {
    std::string name = text(from);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
  };
  if (!chunk() || letter != 'I') return read;
  std::string section = read.head = sectionName(payload);
  size_t slot = 0;
  while (chunk()) {
    if (letter == 'K') {
      const size_t keySize = payload.size() >= 2 ? hmReadU16LE(payload.data()) : payload.size();
      if (keySize + 2 > payload.size()) break;
      std::vector<TFormatRead::TSlot>& slots = read.sections[section];
      if (slots.size() <= slot) slots.resize(slot + 1);
      slots[slot][text(payload.substr(2, keySize))] = payload.substr(2 + keySize);
    } else if (letter == 'U') {
      if (payload.size() < 2) break;
      slot = hmReadU16LE(payload.data());
      if (slot > 1024) break;
      std::vector<TFormatRead::TSlot>& slots = read.sections[section];
      if (slots.size() <= slot) slots.resize(slot + 1);
    } else if (letter == 'I') {
      section = sectionName(payload);
    } else {
      break;
    }
  }
  return read;
}
