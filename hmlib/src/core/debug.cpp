/*
 * Turns a printf-style message into one log line, formatting on the stack and using the heap only
 * when the text is too long for that.
 */
#include "core/debug.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "core/output.h"

void WriteDbg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  char line[512];
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    TOutput::Error().WriteLine(format, std::char_traits<char>::length(format));
  } else if (size_t(length) < sizeof line) {
    // The length leaves out the terminating zero: 511 characters fit here, 512 take the longer
    // path.
    TOutput::Error().WriteLine(line, size_t(length));
  } else {
    try {
      std::string longer(size_t(length) + 1, '\0');
      std::vsnprintf(longer.data(), longer.size(), format, again);
      TOutput::Error().WriteLine(longer.data(), size_t(length));
    } catch (const std::bad_alloc&) {
      TOutput::Error().WriteLine(line, sizeof line - 1);  // what there was room for
    }
  }
  va_end(again);
}
