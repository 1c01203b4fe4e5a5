#pragma once

#include <string>
#include <utility>
#include <vector>

// Documents shaped like the game's data, for tests and benchmarks.

// An XML document of `records` dish records: an element with several attributes, nested elements with
// text and entities, a comment now and then; about 300 bytes a record. One attribute value is unquoted,
// as the engine's reader allows, unless the document is to be well-formed XML.
std::string MakeXmlDocument(int records, bool wellFormed = false);

// A string table in the spreadsheet form the game ships: one row per label, the label and its text in
// the row's first two data cells, styles and other markup around them. Labels are "LABEL_<n>"; every
// tenth text holds an argument ("%1%") and every twentieth a reference to the label before it.
std::string MakeStringTable(int rows);

// A string table of these labels and texts, one row each, in the order given.
std::string StringTableDocument(const std::vector<std::pair<std::string, std::string>>& rows);

// A preference file in the legacy XML form: the document enciphered with the key text as Base64 in
// "data1", and its checksum in "data2".
std::string MakeLegacyPrefsFile(const char* keyText, const std::string& document);

// A legacy preference document of one installation ("unknown"): the global slot, then `players` players,
// each with a name and `values` saved progress values.
std::string MakeLegacyPrefsDocument(int players, int values);
