#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/str.h"

// An argument of a string-table lookup. Text goes into the result exactly as it is, whatever it holds: a
// player's name, a path, a number, another label's text. An argument made with Syntax is read in the
// table's own way instead: "%%" stands for a '%', "%NAME%" for the stored text of the label NAME, and
// anything else starting with '%' fails the lookup; it is for arguments the game itself writes, never for
// text from outside its data.
class TStringArg {
 public:
  TStringArg() = default;
  TStringArg(const str& text) : mText(text) {}   // NOLINT: text is the ordinary argument
  TStringArg(const char* text) : mText(text) {}  // NOLINT: as is a text written in the program
  static TStringArg Syntax(const str& argument) {
    TStringArg syntax(argument);
    syntax.mSyntax = true;
    return syntax;
  }

  const str& Text() const { return mText; }
  bool IsSyntax() const { return mSyntax; }

 private:
  str mText;
  bool mSyntax = false;
};

// The labelled texts of one language, read from string-table files (plain or compressed): each "<Row"
// holds the label in its first "<Data" cell and the text in its second. In a text, "%%" is a '%',
// "%N%" (N from 1 to 5) the N-th argument and "%NAME%" the stored text of the label NAME. A text that
// cannot be resolved comes back as "#####", with a line in the debug log.
class TStringTable {
 public:
  // Empties the table, then merges the file.
  bool LoadStringTable(const str& name);
  // Adds the rows of a file; a label already present takes the new text. False when the file cannot be
  // opened, or is a damaged compressed table (nothing is added then).
  bool MergeStringTable(const str& name);

  // The label's text with its arguments and references filled in.
  str GetString(const str& label, const TStringArg& argument1 = {}, const TStringArg& argument2 = {},
                const TStringArg& argument3 = {}, const TStringArg& argument4 = {},
                const TStringArg& argument5 = {}) const;

  // Appends, in label order, the labels meant for the movie host: those starting with "FLASH_" or, when
  // there are none, those of the form "flash<number>_<number>".
  void GetFlashStrings(std::vector<str>& labels) const;

 private:
  bool AppendName(const str& name, const TStringArg* const* arguments, std::string& out) const;
  bool AppendArgument(const TStringArg& argument, std::string& out) const;
  bool AppendLabel(const str& label, std::string& out) const;

  std::map<str, str> mTable;
};

// Reads the next "<Data" cell at or after start, before rowLimit (null: no limit): the cell becomes the
// decoded text between the '>' after "<Data" and the next '<'. Returns the position just behind that '<',
// or null (the cell left as it was) when there is no such cell.
const char* GetRowString(const char* rowLimit, const char* start, str& cell);
