#pragma once

#include <cstdint>
#include <string>

#include "core/str.h"
#include "support/filesandbox.h"

// The game's preference key, read from its settings file the way the game reads it.
str GamePreferenceKey();

// How many times a preference file of the game has been saved: the count at its head (0 for none).
uint32_t SavesMade(const std::string& file);

// A file sandbox whose user folder takes the preference file, with the game's preference key set.
class PrefsSandbox : public FileSandbox {
 public:
  PrefsSandbox();
};
