#pragma once

#include "core/str.h"
#include "support/filesandbox.h"

// The game's preference key, read from its settings file the way the game reads it.
str GamePreferenceKey();

// A file sandbox whose user folder takes the preference file, with the game's preference key set.
class PrefsSandbox : public FileSandbox {
 public:
  PrefsSandbox();
};
