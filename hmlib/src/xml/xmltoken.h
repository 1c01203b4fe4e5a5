#pragma once

#include "core/str.h"
#include "xml/getchar.h"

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
