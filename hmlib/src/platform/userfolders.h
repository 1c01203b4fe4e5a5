#pragma once

#include "core/str.h"

// Where the engine keeps files outside its assets, after the XDG base directories, each below a folder
// for the publisher and then one for the product:
//   user     $XDG_DATA_HOME (~/.local/share), created when missing, never writable by others;
//   common   the first of $XDG_DATA_DIRS (/usr/local/share:/usr/share) that has it, read-only, never made;
//   desktop  XDG_DESKTOP_DIR of the XDG user dirs (~/Desktop), never made.
// Paths have no trailing slash.
struct TUserFolders {
  str user;
  str common;
  str desktop;

  static TUserFolders Find(const char* publisher, const char* product);
  // Another user (not the owner, not root) may write into the folder, or it is writable by everyone.
  static bool IsWritableByOthers(const str& folder);
};
