#pragma once

#include "core/str.h"

// The text as plain text for a text graphic: every "<" and "\" gets the backslash that makes the next
// character plain, so no tag in it takes effect. Text a player typed (names, entries) goes through this
// wherever it is laid out.
str EscapeMarkup(const str& text);
