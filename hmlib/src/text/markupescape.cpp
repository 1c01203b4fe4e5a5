/*
 * Copies text byte by byte, so a\b becomes a\\b and UTF-8 sequences pass unchanged.
 */
#include "text/markupescape.h"

#include <string>

str EscapeMarkup(const str& text) {
  std::string escaped;
  escaped.reserve(text.length());
  for (const char* c = text.c_str(); *c; ++c) {
    if (*c == '<' || *c == '\\') escaped += '\\';
    escaped += *c;
  }
  return str(escaped.c_str());
}
