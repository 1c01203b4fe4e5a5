#pragma once

#include <map>

#include "core/str.h"

// The process-wide configuration: text keys to text values. It works before the platform facade
// exists; TPlatform's GetConfig, SetConfig and IsEnabled are its interface.
class TConfig {
 public:
  static str Get(const str& key, const str& defaultValue);
  static void Set(const str& key, const str& value);
  // Empties the map (the facade does this when it is torn down).
  static void Clear();

  static std::map<str, str> mConfigMap;

 private:
  static void UpdateCheatMode();
};
