/*
 * Pulls file names and text labels out of raw script or XML text with regular expressions, without
 * parsing it. Both finders return sets, so repeats merge and the order is alphabetical.
 * FindFileNames goes through Matches, while FindLabels loops by itself because its pattern
 * captures in two places.
 */
#include "scriptscan.h"

#include <regex>

namespace {

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
    // Group 1 is the name without its delimiters, so a pattern passed here must have that group.
    found.insert((*match)[1].str());
  }
  return found;
}

// A label starting with '#' or made of digits and points is shown as it stands.
bool IsLiteral(const std::string& label) {
  return label.empty() || label[0] == '#' || label.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

std::set<std::string> FindFileNames(const std::string& text) {
  static const std::regex kName(R"re(["'>]([A-Za-z0-9_./-]+\.(?:png|jpg|ogg|xml|lua|mvec|anm|txt))["'<])re",
                                std::regex::icase);
  return Matches(text, kName);
}

std::set<std::string> FindLabels(const std::string& text) {
  static const std::regex kLabel(
      R"re((?:\blabel\s*=\s*|\bGetString\s*\(\s*)["']([^"'\n]*)["']|<(?:label|name)>\s*([^<\s]*)\s*</(?:label|name)>)re");
  std::set<std::string> labels;
  for (std::sregex_iterator match(text.begin(), text.end(), kLabel), end; match != end; ++match) {
    // Group 1 holds a quoted label, group 2 one between tags. Testing matched rather than
    // emptiness keeps label = "" in group 1, and IsLiteral then drops it.
    const std::string label = (*match)[1].matched ? (*match)[1].str() : (*match)[2].str();
    if (!IsLiteral(label)) labels.insert(label);
  }
  return labels;
}

bool IsStringTable(const std::string& name) {
  // The length test keeps size() - 12 from wrapping below zero. "strings/en/strings.xml" passes,
  // "strings/en/menu.xml" does not.
  return name == "strings.xml" || (name.rfind("strings/", 0) == 0 && name.size() > 12 &&
                                   name.compare(name.size() - 12, 12, "/strings.xml") == 0);
}
