/*
 * Cuts a character source into XML tokens and decodes their entities. Characters are collected
 * raw, one unit at a time, and decoded once the token has ended, so a decoded '<' or blank cannot
 * split it. Looking ahead means reading a unit and handing it back, so the source must take back
 * up to four bytes in a row. The decoder works on plain bytes and also serves the scanner of text
 * in memory.
 */
#include "xml/xmltoken.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kTokenReserve = 256;

// One character: a byte, with the continuation bytes of a UTF-8 lead byte read along with it.
struct TUnit {
  unsigned char bytes[4];
  int count = 0;

  bool Is(char c) const { return count == 1 && bytes[0] == static_cast<unsigned char>(c); }
  bool IsSpace() const { return count == 1 && (bytes[0] == ' ' || (bytes[0] >= '\t' && bytes[0] <= '\r')); }
  bool IsSpecial() const { return Is('<') || Is('>') || Is('='); }
};

// False at the end of the source. A sequence cut off by the end keeps the bytes there were.
bool ReadUnit(TGetChar* source, TUnit& unit) {
  const int first = source->DoGetChar();
  unit.count = 0;
  if (first < 0) return false;
  unit.bytes[unit.count++] = static_cast<unsigned char>(first);
  // The lead byte alone sets the count and the bytes after it are not checked: 0xC3 followed by
  // '<' is one unit, and that '<' ends no token.
  int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  for (; more > 0; --more) {
    const int next = source->DoGetChar();
    if (next < 0) break;
    unit.bytes[unit.count++] = static_cast<unsigned char>(next);
  }
  return true;
}

void StepBack(TGetChar* source, const TUnit& unit) {
  // Last byte first, so that the source gives them out again in reading order.
  for (int i = unit.count; i-- > 0;) source->UngetChar(unit.bytes[i]);
}

struct TNamedEntity {
  const char* name;  // after the '&', ';' included
  size_t length;
  char value;
};
const TNamedEntity kNamedEntities[] = {
    {"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'}, {"apos;", 5, '\''},
};

// Decodes the entity at text[at] (an '&'); returns the bytes it covers, 0 when there is none there.
size_t DecodeEntity(const char* text, size_t at, size_t length, char& value) {
  const char* rest = text + at + 1;
  const size_t left = length - at - 1;
  for (const TNamedEntity& entity : kNamedEntities) {
    if (left >= entity.length && std::memcmp(rest, entity.name, entity.length) == 0) {
      value = entity.value;
      return entity.length + 1;
    }
  }
  if (left == 0 || rest[0] != '#') return 0;
  // A ';' must follow before strtol runs: the text need not be zero-terminated, and the ';' is
  // what stops the number. For "&#65;" the result is 'A' and 5 bytes covered.
  const void* end = std::memchr(rest + 1, ';', left - 1);
  if (!end) return 0;
  const bool hex = rest[1] == 'x' || rest[1] == 'X';
  const long number = std::strtol(rest + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
  value = static_cast<char>(number & 0xFF);
  return static_cast<const char*>(end) - (text + at) + 1;
}

}  // namespace

size_t hmDecodeEntities(char* text, size_t length, bool& escapedAtStart) {
  const char* ampersand = static_cast<const char*>(std::memchr(text, '&', length));
  if (!ampersand) return length;
  size_t write = static_cast<size_t>(ampersand - text);
  // Decoding in place works because an entity is longer than the one byte it yields, so write
  // never passes read. Output is not scanned again: "&amp;lt;" becomes "&lt;", not '<'.
  for (size_t read = write; read < length;) {
    char value = 0;
    const size_t covered = text[read] == '&' ? DecodeEntity(text, read, length, value) : 0;
    if (!covered) {
      text[write++] = text[read++];
      continue;
    }
    // Set before the check for 0, so a text emptied by a leading "&#0;" can still be told from the
    // end of the source.
    if (read == 0) escapedAtStart = true;
    if (value == '\0') break;  // a reference to 0 ends the text
    text[write++] = value;
    read += covered;
  }
  return write;
}

void removeXMLEscapeChars(str& text, int& length, bool& escapedAtStart) {
  if (length <= 0 || !std::memchr(text.c_str(), '&', static_cast<size_t>(length))) return;
  std::string bytes(text.c_str(), static_cast<size_t>(length));
  const size_t decoded = hmDecodeEntities(bytes.data(), bytes.size(), escapedAtStart);
  // Any decoded entity shortens the text, so an equal size means nothing changed.
  if (decoded == bytes.size()) return;
  text = str(bytes.data(), decoded);
  length = static_cast<int>(decoded);
}

// The token is collected in a scratch buffer and becomes a str once, at its exact size.
str hmGetToken(TGetChar* source, bool& quoted, bool& escapedAtStart, int& length) {
  thread_local std::string token;
  token.clear();
  token.reserve(kTokenReserve);
  quoted = false;
  escapedAtStart = false;
  auto finish = [&]() {
    token.resize(hmDecodeEntities(token.data(), token.size(), escapedAtStart));
    length = static_cast<int>(token.size());
    return str(token.data(), token.size());
  };
  auto append = [&](const TUnit& unit) {
    token.append(reinterpret_cast<const char*>(unit.bytes), unit.count);
  };

  TUnit unit;
  do {
    if (!ReadUnit(source, unit)) return finish();
  } while (unit.IsSpace());

  if (unit.IsSpecial()) {
    append(unit);
    return finish();
  }
  if (unit.Is('"')) {
    quoted = true;
  } else {
    StepBack(source, unit);
  }
  while (ReadUnit(source, unit)) {
    if (quoted && unit.Is('"')) break;
    if (!quoted && (unit.IsSpace() || unit.IsSpecial())) {
      StepBack(source, unit);
      // The '>' is already back in the source, so the '/' now goes in front of it: "br/>" is read
      // as "br", "/", ">". A lone "/" has size 1 and stays; giving it back would leave an empty
      // token, which reads as the end of the source.
      if (unit.Is('>') && token.size() >= 2 && token.back() == '/') {
        source->UngetChar('/');
        token.pop_back();
      }
      break;
    }
    append(unit);
  }
  return finish();
}
