#pragma once

#include <map>

#include "core/str.h"
#include "platform/config.h"

// Puts the configuration back at the end of its life as it was at the start: keys added go again.
class SavedConfig {
 public:
  SavedConfig() : mConfig(TConfig::mConfigMap) {}
  ~SavedConfig() { TConfig::mConfigMap = mConfig; }
  SavedConfig(const SavedConfig&) = delete;
  SavedConfig& operator=(const SavedConfig&) = delete;

 private:
  std::map<str, str> mConfig;
};
