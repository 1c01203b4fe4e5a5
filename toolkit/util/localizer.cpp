#include "toolkit/util/localizer.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "xml/stringtable.h"

namespace {

// Reads the width of a conversion after its '%' ("d": 0, "0Nd": N) and moves past it; -1 when the
// text there is not one the formatter takes.
int ReadWidth(const char*& at) {
  if (*at == 'd') {
    ++at;
    return 0;
  }
  if (at[0] != '0' || at[1] < '1' || at[1] > '9') return -1;
  int width = at[1] - '0';
  at += 2;
  if (std::isdigit(static_cast<unsigned char>(*at))) width = width * 10 + (*at++ - '0');
  if (*at != 'd') return -1;
  ++at;
  return width;
}

}  // namespace

bool RLocalizer::FormatGroups(const str& format, const int* values, int count, str& out) {
  std::string text;
  int used = 0;
  for (const char* at = format.c_str(); *at;) {
    if (*at != '%') {
      text += *at++;
      continue;
    }
    ++at;
    if (*at == '%') {
      text += *at++;
      continue;
    }
    const int width = ReadWidth(at);
    if (width < 0 || used == count) return false;
    char number[128];
    std::snprintf(number, sizeof number, "%0*d", width, values[used++]);
    text += number;
  }
  out = str(text.data(), text.size());
  return true;
}

str RLocalizer::LocalizeNumber(int n) {
  static const char* const kLabels[] = {"localizer_number_tens_format", "localizer_number_thousands_format",
                                        "localizer_number_millions_format",
                                        "localizer_number_billions_format"};
  // Up to 999 (negative numbers too) one value; above, one per three-digit group, highest first.
  const int count = n >= 1000000000 ? 4 : n >= 1000000 ? 3 : n >= 1000 ? 2 : 1;
  int values[4];
  int rest = n;
  for (int i = count - 1; i > 0; --i) {
    values[i] = rest % 1000;
    rest /= 1000;
  }
  values[0] = rest;

  TPlatform* platform = TPlatform::GetInstance();
  str formatted;
  if (platform &&
      FormatGroups(platform->GetStringTable()->GetString(kLabels[count - 1]), values, count, formatted))
    return formatted;
  return str::getFormatted("%d", n);
}
