#include "xml/xmlscanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

using namespace hmXmlBytes;

const char* TXmlScanner::NextUnit(const char* p) const {
  const unsigned char lead = static_cast<unsigned char>(*p);
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  return std::min(p + 1 + more, mEnd);
}

TXmlToken TXmlScanner::NextText(const char* p) {
  if (p == mEnd) {
    mNext = p;
    return TXmlToken{p, 0, false, false};
  }
  const uint8_t first = ClassOf(*p);
  const bool quoted = first == kQuote;
  const char* start = quoted ? p + 1 : p;
  const char* end = start;
  // A quoted token ends at a quote, any other at a blank or a special character.
  const uint8_t stop = quoted ? kQuote : kSpace | kSpecial;
  uint8_t seen = 0;
  for (uint8_t kind; end < mEnd && !((kind = ClassOf(*end)) & stop);) {
    seen |= kind;
    end = kind & kLead ? NextUnit(end) : end + 1;
    while (end < mEnd && ClassOf(*end) == kPlain) ++end;
  }
  if (quoted) {
    mNext = end < mEnd ? end + 1 : end;
  } else {
    // name/> gives the name, then "/", then ">".
    if (end < mEnd && *end == '>' && end - start >= 2 && end[-1] == '/') --end;
    mNext = end;
  }

  // An ampersand within a character of several bytes is decoded too: decoding goes by bytes.
  if ((seen & kAmpersand) || ((seen & kLead) && std::memchr(start, '&', size_t(end - start)))) {
    mDecoded.assign(start, end);
    bool escapedAtStart = false;
    const int length = int(hmDecodeEntities(mDecoded.data(), mDecoded.size(), escapedAtStart));
    return TXmlToken{mDecoded.data(), length, quoted, escapedAtStart};
  }
  // Made in one piece, so that it is handed back in registers rather than through memory.
  return TXmlToken{start, int(end - start), quoted, false};
}

// A byte at a time into room made for the text up to the next '<', where the run ends: plain bytes and
// single blanks between them are copied in one loop, the rest one case at a time. A word that turns out
// not to be plain is taken back.
void TXmlScanner::AddPlainWords(TXmlText& text) {
  const char* p = mNext;
  const void* tag = std::memchr(p, '<', size_t(mEnd - p));
  const char* limit = tag ? static_cast<const char*>(tag) : mEnd;
  size_t size = text.mSize;
  char* out = text.Room(size_t(limit - p) + 1) - size;  // + 1: the blank before the first word
  for (;;) {
    while (p < limit && ClassOf(*p) == kSpace) ++p;
    if (p == limit || (ClassOf(*p) & (kSpecial | kQuote))) break;
    // The word that would be taken back, and the text's size before it and its blank.
    const char* word = p;
    size_t before = size;
    if (size > 0) out[size++] = ' ';
    bool plain = true;
    for (;;) {
      while (p + 1 < limit) {
        const char c = *p;
        const bool blank = c == ' ' && ClassOf(p[1]) == kPlain;
        if (ClassOf(c) != kPlain && !blank) break;
        out[size++] = c;
        ++p;
        word = blank ? p : word;
        before = blank ? size - 1 : before;
      }
      if (p == limit) break;
      const uint8_t kind = ClassOf(*p);
      if (kind == kPlain || kind == kQuote) {
        out[size++] = *p++;
      } else if (kind & kLead) {
        // The bytes of the character go with it whatever they are, but an entity or a zero byte among
        // them, or a '<' the run ends at, needs Next.
        const char* unit = NextUnit(p);
        plain = unit <= limit;
        for (const char* b = p + 1; plain && b < unit; ++b) plain = !(ClassOf(*b) & (kAmpersand | kZero));
        if (!plain) break;
        while (p < unit) out[size++] = *p++;
      } else {
        // A blank ends the word; '>' and '=' end the run; an entity or a zero byte, and name/ before '>',
        // need Next.
        plain = (kind & kSpace) || ((kind & kSpecial) && !(*p == '>' && p - word >= 2 && p[-1] == '/'));
        break;
      }
    }
    if (!plain) {
      size = before;
      p = word;
      break;
    }
    if (p == limit || (ClassOf(*p) & kSpecial)) break;
  }
  text.mSize = size;
  mNext = p;
}
