#pragma once

#include <cstddef>

#include "core/str.h"
#include "xml/getchar.h"

// A token as the parser takes it: length bytes at text (not terminated), valid until the next token is
// read.
struct TXmlToken {
  const char* text;
  int length;
  bool quoted;
  bool escapedAtStart;

  // Only a token with nothing read at all ends the source: an empty quoted text or a leading reference
  // to 0 also come back empty, and the rest of the document still follows them.
  bool IsEndOfSource() const { return length == 0 && !quoted && !escapedAtStart; }
  // The character alone, neither from quotes nor from an entity.
  bool IsBare(char c) const { return length == 1 && !quoted && !escapedAtStart && text[0] == c; }
};

// Reads the next token of an XML text: '<', '>' and '=' each alone, a text in double quotes (without
// the quotes; quoted is set), or a run of other characters up to whitespace or one of those three. A run
// ending in '/' just before '>' gives the '/' as a token of its own. Entities are decoded; escapedAtStart
// tells whether the first character came from one. length is the token's byte count: 0 at the end of
// the source, but also for an empty quoted text (quoted set) or a token that starts with a reference to
// 0 (escapedAtStart set). A UTF-8 sequence is kept whole.
str hmGetToken(TGetChar* source, bool& quoted, bool& escapedAtStart, int& length);

// Decodes the entities of the first length bytes of text in place: amp, lt, gt, quot, apos, and
// character references (decimal or hexadecimal) as one byte, the value modulo 256. A reference to 0
// ends the text there. Other '&' stay. Sets escapedAtStart when the text starts with a decoded entity.
void removeXMLEscapeChars(str& text, int& length, bool& escapedAtStart);
// The same on length bytes in place (the text never grows); returns the new length.
size_t hmDecodeEntities(char* text, size_t length, bool& escapedAtStart);
