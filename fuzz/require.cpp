/*
 * Returns at once when the check holds; otherwise prints the formatted message and aborts.
 */
#include "require.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void Require(bool holds, const char* format, ...) {
  if (holds) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  std::abort();
}
