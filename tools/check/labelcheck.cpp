/*
 * Builds one set of required labels and holds every language's table against it. The set joins the
 * program's own labels, the number formats, the achievements' names and descriptions, the labels
 * found in scripts and XML files, and whatever any table holds. ReadTables gets the label sets by
 * scanning the rows of the text, while CheckTexts loads the same table through TStringTable to see
 * whether each text resolves. A table that is missing or cannot be read is reported once and left
 * out of the comparison.
 */
#include "labelcheck.h"

#include <regex>

#include "programfiles.h"
#include "scriptscan.h"
#include "xml/stringtable.h"

namespace {

const char* const kLanguages[] = {"en", "fr", "it", "de", "es"};

// Labels the program looks up by itself.
const char* const kProgramLabels[] = {
    "app_title",
    "mainmenu_welcome",
    "options_title",
    "options_sfxlevel",
    "options_musiclevel",
    "options_fullscreen",
    "options_muteall",
    "app_back",
    "options_credits",
    "options_language",
    // The danger zone's result screen.
    "dangerzone_results_fail",
    "dangerzone_results_powerupfail",
    "dangerzone_loss_01",
    "dangerzone_loss_02",
    // The power-ups' descriptions.
    "powerup_01_description",
    "powerup_02_description",
    "powerup_03_description",
    // The kitchen preparation's star total.
    "kitchenprep_stars",
    // What the player is told about the saved games.
    "restore_damaged",
    "restore_from_backup",
    "restore_in_part",
    "restore_kept",
    "restore_lost",
    "restore_nothing",
    "restore_settings",
    "restore_settings_lost",
    "restore_unnamed",
    "savefailed_text",
};

// The number formats and how many values each is given: only %d conversions (with a zero-padded width).
const std::pair<const char*, int> kNumberFormats[] = {
    {"localizer_number_tens_format", 1},
    {"localizer_number_thousands_format", 2},
    {"localizer_number_millions_format", 3},
    {"localizer_number_billions_format", 4},
};

std::string TableName(const std::string& language) {
  return "strings/" + language + "/strings.xml";
}

// The labels of a string-table file, read row by row as the engine reads them.
std::set<std::string> TableLabels(const std::string& text) {
  std::set<std::string> labels;
  for (size_t row = text.find("<Row"); row != std::string::npos;) {
    // The search starts past the four characters of "<Row"; from row itself it would find the same
    // row again and never end.
    const size_t next = text.find("<Row", row + 4);
    // The start of the next row is passed as the limit for this one. The last row has no successor
    // and passes null.
    const char* limit = next == std::string::npos ? nullptr : text.c_str() + next;
    str label;
    if (GetRowString(limit, text.c_str() + row, label)) labels.insert(label.c_str());
    row = next;
  }
  return labels;
}

bool IsNumberFormat(const std::string& format, int values) {
  // The alternatives are tried in order, and the final "." catches whatever else follows a percent
  // sign. With two values, "%d,%03d" gives "d" and "03d" and passes, while "%d %s" fails on the
  // "s". "%%" prints a percent sign and takes no value, so it is not counted.
  static const std::regex kConversion("%(%|0?[0-9]*d|.)");
  int count = 0;
  for (std::sregex_iterator match(format.begin(), format.end(), kConversion), end; match != end; ++match) {
    const std::string conversion = (*match)[1].str();
    if (conversion == "%") continue;
    if (conversion.back() != 'd') return false;
    ++count;
  }
  return count == values;
}

}  // namespace

void TLabelCheck::Run(TDataCheck& data) {
  const std::map<std::string, std::set<std::string>> tables = ReadTables(data);
  std::set<std::string> required(std::begin(kProgramLabels), std::end(kProgramLabels));
  for (const auto& format : kNumberFormats) required.insert(format.first);
  for (const std::string& root : AchievementRoots()) {
    required.insert("achievement_" + root + "_name");
    required.insert("achievement_" + root + "_description");
  }
  const std::set<std::string> used = UsedLabels(data);
  required.insert(used.begin(), used.end());
  // Adding every table's own labels keeps the languages equal: a label present only in French is
  // reported as missing from each of the other tables that were read.
  for (const auto& table : tables) required.insert(table.second.begin(), table.second.end());

  for (const auto& [language, labels] : tables) {
    for (const std::string& label : required) {
      if (!labels.count(label)) data.Problem(TableName(language), "has no label " + label);
    }
    // Only the labels this table holds are passed on, so a missing one is not reported a second
    // time as a text that does not resolve.
    CheckTexts(data, language, labels);
  }
}

std::map<std::string, std::set<std::string>> TLabelCheck::ReadTables(TDataCheck& data) {
  std::map<std::string, std::set<std::string>> tables;
  for (const char* language : kLanguages) {
    std::string text;
    if (!data.Exists(TableName(language))) {
      data.Problem(TableName(language), "is missing");
    } else if (data.Read(TableName(language), text)) {
      // Without an entry here the language is skipped by the rest of Run.
      tables[language] = TableLabels(text);
    }
  }
  return tables;
}

void TLabelCheck::CheckTexts(TDataCheck& data, const std::string& language,
                             const std::set<std::string>& labels) {
  TStringTable table;
  table.LoadStringTable(TableName(language).c_str());
  for (const std::string& label : labels) {
    // Sample values are given for the parameters, so that a text which expects some can resolve
    // too.
    if (table.GetString(label.c_str(), "1", "2", "3", "4", "5") == "#####") {
      data.Problem(TableName(language), "the text of " + label + " does not resolve");
    }
  }
  for (const auto& [label, values] : kNumberFormats) {
    if (!labels.count(label)) continue;
    // Fetched without values, because the conversions themselves are what is checked.
    const std::string format = table.GetString(label).c_str();
    if (!IsNumberFormat(format, values)) {
      data.Problem(TableName(language), std::string(label) + " must hold " + std::to_string(values) +
                                            " %d conversions and nothing else: " + format);
    }
  }
}

std::set<std::string> TLabelCheck::UsedLabels(TDataCheck& data) {
  std::set<std::string> used;
  for (const char* extension : {".lua", ".xml"}) {
    for (const std::string& source : data.NamesEnding(extension)) {
      std::string text;
      // String tables define labels and do not use them, so they are not scanned. A file that
      // cannot be read has been reported by Read.
      if (IsStringTable(source) || !data.Read(source, text)) continue;
      const std::set<std::string> labels = FindLabels(text);
      used.insert(labels.begin(), labels.end());
    }
  }
  return used;
}
