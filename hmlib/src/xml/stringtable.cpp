/*
 * Fills a table of labelled texts from XML rows found by plain string search, and expands the '%'
 * marks in a text when it is looked up. MergeStringTable inflates a compressed file first, then
 * calls GetRowString twice for each row, for label and text. GetString hands each name between two
 * '%' to AppendName, which chooses between an argument and another label; one failure on that path
 * makes the whole result "#####". Inserted text is not scanned again, so labels that refer to each
 * other cannot loop.
 */
#include "xml/stringtable.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "xml/xmltoken.h"
#include "xml/zxml.h"

namespace {

constexpr int kArguments = 5;
const char kMissing[] = "#####";

// True for an empty text too, which is why AppendName deals with the empty name first.
bool AllDigits(const char* text) {
  for (; *text; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

}  // namespace

// For a cell <Data>Hello</Data> the text lies between the first '>' and the next '<', and the
// returned position is at "/Data>", so a search from there finds the following cell. The limit is
// checked only against the start of the cell.
const char* GetRowString(const char* rowLimit, const char* start, str& cell) {
  const char* data = std::strstr(start, "<Data");
  if (!data || (rowLimit && data >= rowLimit)) return nullptr;
  const char* open = std::strchr(data, '>');
  if (!open) return nullptr;
  const char* close = std::strchr(open + 1, '<');
  if (!close) return nullptr;
  cell = str(open + 1, static_cast<unsigned long>(close - open - 1));
  int length = static_cast<int>(close - open - 1);
  bool escapedAtStart = false;
  removeXMLEscapeChars(cell, length, escapedAtStart);
  return close + 1;
}

// The old texts are gone even when the merge then fails.
bool TStringTable::LoadStringTable(const str& name) {
  mTable.clear();
  return MergeStringTable(name);
}

bool TStringTable::MergeStringTable(const str& name) {
  TFile file;
  if (!file.Open(name, kFileRead)) return false;
  std::string text;
  file.ReadWhole(text);
  file.Close();
  TRunCharge::Add(int64_t(text.size()) * TRunCharge::kFileByte);
  if (hmIsZxml(text.data(), text.size())) {
    // The compressed bytes move to a string of their own because text receives the inflated
    // result.
    const std::string container = std::move(text);
    if (!hmInflateZxml(container.data(), container.size(), text, name.c_str())) return false;
  }
  TRunCharge::Add(int64_t(text.size()) * TRunCharge::kXmlByte);
  // std::string keeps a zero byte behind the text, where the searches stop.
  for (const char* row = std::strstr(text.c_str(), "<Row"); row;) {
    // Starts 4 characters on, behind this "<Row", or the search would find the same row again. For
    // the last row next is null, which GetRowString takes as no limit.
    const char* next = std::strstr(row + 4, "<Row");
    str label;
    const char* after = GetRowString(next, row, label);
    if (after) {
      str value;
      // The result is ignored: a row without a second cell stores an empty text, so its label
      // still counts as present.
      GetRowString(next, after, value);
      mTable[label] = value;
    }
    row = next;
  }
  return true;
}

str TStringTable::GetString(const str& label, const TStringArg& argument1, const TStringArg& argument2,
                            const TStringArg& argument3, const TStringArg& argument4,
                            const TStringArg& argument5) const {
  const TStringArg* arguments[kArguments] = {&argument1, &argument2, &argument3, &argument4, &argument5};
  const auto found = mTable.find(label);
  if (found != mTable.end()) {
    const char* text = found->second.c_str();
    std::string out;
    out.reserve(found->second.length() + 32);
    bool resolved = true;
    for (size_t i = 0; text[i] && resolved; ++i) {
      if (text[i] != '%') {
        out += text[i];
        continue;
      }
      // Without a closing '%' the name runs to the end, and its characters are then copied as text too.
      const char* close = std::strchr(text + i + 1, '%');
      // In "Hi %1%!" i is 3 and close is at 5, so the name has 5 - 3 - 1 = 1 character, "1". Then
      // i becomes 5 and the loop goes on at the '!'.
      const str name =
          close ? str(text + i + 1, static_cast<unsigned long>(close - text - i - 1)) : str(text + i + 1);
      if (close) i = static_cast<size_t>(close - text);
      resolved = AppendName(name, arguments, out);
    }
    if (resolved) return str(out.data(), out.size());
  }
  WriteDbg(" ##### : Missing string for label '%s'", label.c_str());
  return kMissing;
}

bool TStringTable::AppendName(const str& name, const TStringArg* const* arguments, std::string& out) const {
  if (name.empty()) {
    out += '%';
    return true;
  }
  if (!AllDigits(name.c_str())) return AppendLabel(name, out);
  const long number = std::strtol(name.c_str(), nullptr, 10);
  // The range is checked before the index is used. "%7%" therefore fails, and is not tried as a
  // label named 7; a number too long for strtol comes back as the largest long and fails too.
  return number >= 1 && number <= kArguments && AppendArgument(*arguments[number - 1], out);
}

bool TStringTable::AppendArgument(const TStringArg& argument, std::string& out) const {
  const char* text = argument.Text().c_str();
  if (!argument.IsSyntax() || text[0] != '%') {
    out += text;
    return true;
  }
  if (std::strcmp(text, "%%") == 0) {
    out += '%';
    return true;
  }
  const size_t length = std::strlen(text);
  // A lone '%' fails here. "%NAME%" has length 6, and the 4 characters inside are the label.
  if (length < 2 || text[length - 1] != '%') return false;
  return AppendLabel(str(text + 1, static_cast<unsigned long>(length - 2)), out);
}

// Inserts the label's stored text as it is, without filling in what it refers to.
bool TStringTable::AppendLabel(const str& label, std::string& out) const {
  const auto found = mTable.find(label);
  if (found == mTable.end()) return false;
  out += found->second.c_str();
  return true;
}

void TStringTable::GetFlashStrings(std::vector<str>& labels) const {
  // The caller's list may already hold labels, so only growth shows that a "FLASH_" label was
  // found.
  const size_t before = labels.size();
  for (const auto& entry : mTable) {
    if (std::strncmp(entry.first.c_str(), "FLASH_", 6) == 0) labels.push_back(entry.first);
  }
  if (labels.size() > before) return;
  for (const auto& entry : mTable) {
    int scene = 0;
    int line = 0;
    // One number is enough: "flash7" is taken as well as "flash07_12".
    if (std::sscanf(entry.first.c_str(), "flash%2d_%2d", &scene, &line) >= 1) labels.push_back(entry.first);
  }
}
