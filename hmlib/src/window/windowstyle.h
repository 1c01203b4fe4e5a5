#pragma once

#include <memory>

#include "core/color.h"
#include "core/str.h"

class TLuaFunction;
class TLuaTable;

// The settings of a window that a script describes: its description table, read key by key with a
// typed getter and a default. A key missing from the table is taken from the current default style
// (the Lua global gCurrentDefaultStyle) and that style's chain of "parent" tables; the table's own
// "parent" is not followed. A style lives while the window script makes one window.
class TWindowStyle {
 public:
  // The table is not owned.
  explicit TWindowStyle(TLuaTable* table) : mTable(table) {}
  virtual ~TWindowStyle() = default;
  TWindowStyle(const TWindowStyle&) = delete;
  TWindowStyle& operator=(const TWindowStyle&) = delete;

  // Numbers and strings that read as numbers; any other value 0.
  double GetNumber(const str& key, double defaultValue) const;
  // GetNumber truncated toward zero.
  int GetInt(const str& key, int defaultValue) const;
  // Strings and numbers as text; any other value "".
  str GetString(const str& key, const str& defaultValue) const;
  // Elements 1 to 4 of the value's table as red, green, blue and alpha, each 0 when missing.
  TColor GetColor(const str& key, const TColor& defaultValue) const;
  // Booleans; numbers are true unless 0; strings and other values are false, with a debug line.
  bool GetBool(const str& key, bool defaultValue) const;
  // A new handle on the value; null when the key is missing.
  std::unique_ptr<TLuaFunction> GetFunction(const str& key) const;
  std::unique_ptr<TLuaTable> GetTable(const str& key) const;

 private:
  // Pushes the value of the key on the table's thread and returns true; pushes nothing and returns
  // false when the key is found nowhere.
  bool _GetTag(const char* key, bool useDefaults) const;

  TLuaTable* mTable;
};
