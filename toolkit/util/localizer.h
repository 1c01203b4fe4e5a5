#pragma once

#include "core/str.h"

// Numbers written the way the current language groups digits: the string table holds one format per
// magnitude ("localizer_number_tens_format" for up to 999, then thousands, millions and billions), and
// the number's three-digit groups fill it, highest first.
class RLocalizer {
 public:
  RLocalizer() = delete;

  // The plain number when there is no string table or its format cannot be used.
  static str LocalizeNumber(int n);

  // The format filled with the values, in order. Formats are language data, so only "%d", "%0Nd" (N
  // from 1 to 99) and "%%" are taken, and at most as many numbers as there are values; false for
  // anything else.
  static bool FormatGroups(const str& format, const int* values, int count, str& out);
};
