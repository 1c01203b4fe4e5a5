#include "xml/xmlscanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// What a byte is to the tokenizer, as bits.
enum : uint8_t {
  kSpace = 1,    // blank, tab, line feed, vertical tab, form feed, carriage return
  kSpecial = 2,  // '<', '>' and '=', each a token by itself
  kQuote = 4,
  kLead = 8,  // from 0xC0 up: the start of a character of several bytes
  kAmpersand = 16,
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c : {' ', '\t', '\n', '\v', '\f', '\r'}) classes[c] = kSpace;
  for (int c : {'<', '>', '='}) classes[c] = kSpecial;
  classes['"'] = kQuote;
  classes['&'] = kAmpersand;
  for (int c = 0xC0; c < 0x100; ++c) classes[c] = kLead;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

uint8_t ClassOf(char c) {
  return kClasses[static_cast<unsigned char>(c)];
}

}  // namespace

const char* TXmlScanner::NextUnit(const char* p) const {
  const unsigned char lead = static_cast<unsigned char>(*p);
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  return std::min(p + 1 + more, mEnd);
}

TXmlToken TXmlScanner::Next() {
  const char* p = mNext;
  while (p < mEnd && ClassOf(*p) == kSpace) ++p;
  if (p == mEnd) {
    mNext = p;
    return TXmlToken{p, 0, false, false};
  }

  const uint8_t first = ClassOf(*p);
  if (first == kSpecial) {
    mNext = p + 1;
    return TXmlToken{p, 1, false, false};
  }
  const bool quoted = first == kQuote;
  const char* start = quoted ? p + 1 : p;
  const char* end = start;
  // A quoted token ends at a quote, any other at a blank or a special character.
  const uint8_t stop = quoted ? kQuote : kSpace | kSpecial;
  uint8_t seen = 0;
  for (uint8_t kind; end < mEnd && !((kind = ClassOf(*end)) & stop);) {
    seen |= kind;
    end = kind & kLead ? NextUnit(end) : end + 1;
  }
  if (quoted) {
    mNext = end < mEnd ? end + 1 : end;
  } else {
    // name/> gives the name, then "/", then ">".
    if (end < mEnd && *end == '>' && end - start >= 2 && end[-1] == '/') --end;
    mNext = end;
  }

  TXmlToken token{start, int(end - start), quoted, false};
  // An ampersand within a character of several bytes is decoded too: decoding goes by bytes.
  if ((seen & kAmpersand) || ((seen & kLead) && std::memchr(start, '&', size_t(end - start)))) {
    mDecoded.assign(start, end);
    token.text = mDecoded.data();
    token.length = int(hmDecodeEntities(mDecoded.data(), mDecoded.size(), token.escapedAtStart));
  }
  return token;
}
