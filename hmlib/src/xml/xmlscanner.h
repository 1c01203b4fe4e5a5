#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "xml/xmltoken.h"

// What a byte is to the tokenizer, as bits.
namespace hmXmlBytes {

enum : uint8_t {
  kPlain = 0,
  kSpace = 1,    // blank, tab, line feed, vertical tab, form feed, carriage return
  kSpecial = 2,  // '<', '>' and '=', each a token by itself
  kQuote = 4,
  kLead = 8,  // from 0xC0 up: the start of a character of several bytes
  kAmpersand = 16,
  kZero = 32,
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c : {' ', '\t', '\n', '\v', '\f', '\r'}) classes[c] = kSpace;
  for (int c : {'<', '>', '='}) classes[c] = kSpecial;
  classes['"'] = kQuote;
  classes['&'] = kAmpersand;
  classes[0] = kZero;
  for (int c = 0xC0; c < 0x100; ++c) classes[c] = kLead;
  return classes;
}
inline constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline uint8_t ClassOf(char c) {
  return kClasses[static_cast<unsigned char>(c)];
}

}  // namespace hmXmlBytes

// An element's text as it is collected: words joined by blanks. Its storage only grows, so that
// collecting the text of one element after another allocates nothing once it is large enough.
class TXmlText {
 public:
  void Clear() { mSize = 0; }
  bool Empty() const { return mSize == 0; }
  const char* Data() const { return mBytes.data(); }
  size_t Size() const { return mSize; }
  // The word, after a blank unless it is the first.
  void AddWord(const char* bytes, size_t n) {
    char* out = Room(n + 1);
    if (mSize > 0) *out++ = ' ';
    std::memcpy(out, bytes, n);
    mSize = size_t(out - mBytes.data()) + n;
  }

 private:
  friend class TXmlScanner;

  // Room for n more bytes after the text.
  char* Room(size_t n) {
    if (mSize + n > mBytes.size()) mBytes.resize(std::max(mBytes.size() * 2, mSize + n));
    return mBytes.data() + mSize;
  }

  std::vector<char> mBytes;
  size_t mSize = 0;
};

// The tokens of an XML text in memory, by the rules of hmGetToken, read with a pointer instead of a
// byte at a time: a token is a span of the text, unless it holds an entity, which is decoded into a
// buffer of the scanner's.
class TXmlScanner {
 public:
  TXmlScanner(const char* text, size_t length) : mNext(text), mEnd(text + length) {}

  // Blanks are passed over and '<', '>' and '=' come alone, here; other tokens are read by NextText.
  TXmlToken Next() {
    using namespace hmXmlBytes;
    const char* p = mNext;
    while (p < mEnd && ClassOf(*p) == kSpace) ++p;
    if (p < mEnd && ClassOf(*p) == kSpecial) {
      mNext = p + 1;
      return TXmlToken{p, 1, false, false};
    }
    return NextText(p);
  }
  // Adds the words from here on that are plain text, as Next would read them, to the text; stops before
  // a tag, the end, or a word Next must read itself (quoted, or holding an entity or a zero byte, or
  // name/ before '>').
  void AddPlainWords(TXmlText& text);

 private:
  // The token from p, which is not a blank.
  TXmlToken NextText(const char* p);
  // The end of the character at p: a lead byte from 0xC0 up takes the next one to three bytes with it.
  const char* NextUnit(const char* p) const;

  const char* mNext;
  const char* mEnd;
  std::string mDecoded;
};
