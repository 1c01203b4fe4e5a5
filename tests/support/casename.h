#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A test name from a case's words: letters and digits only, each word after the first capitalised
// ("a command that fails" gives "aCommandThatFails", "en" stays "en").
inline std::string CaseName(const char* words) {
  std::string name;
  bool wordStart = false;
  for (const char* c = words; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u == '\'') continue;  // "library's" is one word
    if (!std::isalnum(u)) {
      wordStart = !name.empty();
      continue;
    }
    name += wordStart ? char(std::toupper(u)) : char(u);
    wordStart = false;
  }
  return name;
}

// The name generator of a parameterized suite whose cases have a field "name", or are words themselves
// (a language's code). Without one, a case of a struct is named after its bytes, which change from one
// build to the next, and a failing case could not be named again.
struct NameOfCase {
  std::string operator()(const testing::TestParamInfo<const char*>& info) const {
    return CaseName(info.param);
  }
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param.name);
  }
};
