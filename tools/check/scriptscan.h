#pragma once

#include <set>
#include <string>

// What scripts and data files name, found in their text: quoted names of files ("ui/button.png") and
// the string-table labels given to texts ('label = "options_title"', 'GetString("x")', "<label>x</label>",
// a recipe step's "<name>x</name>").
std::set<std::string> FindFileNames(const std::string& text);
std::set<std::string> FindLabels(const std::string& text);

// True for the resources whose text is texts for the player, not names: the string tables.
bool IsStringTable(const std::string& name);
