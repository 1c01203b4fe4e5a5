#pragma once

#include <cstddef>
#include <string>

#include "xml/xmltoken.h"

// The tokens of an XML text in memory, by the rules of hmGetToken, read with a pointer instead of a
// byte at a time: a token is a span of the text, unless it holds an entity, which is decoded into a
// buffer of the scanner's.
class TXmlScanner {
 public:
  TXmlScanner(const char* text, size_t length) : mNext(text), mEnd(text + length) {}

  TXmlToken Next();

 private:
  // The end of the character at p: a lead byte from 0xC0 up takes the next one to three bytes with it.
  const char* NextUnit(const char* p) const;

  const char* mNext;
  const char* mEnd;
  std::string mDecoded;
};
