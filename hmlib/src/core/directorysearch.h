#pragma once

#include <dirent.h>

#include "core/str.h"

// An open listing of one folder, closed when the listing ends or the object goes. Only regular files
// and folders are listed, never "." or "..".
class TDirectorySearch {
 public:
  explicit TDirectorySearch(const char* folder);
  ~TDirectorySearch();
  TDirectorySearch(const TDirectorySearch&) = delete;
  TDirectorySearch& operator=(const TDirectorySearch&) = delete;

  // The next entry's name. With isFolder, folders are listed and flagged; without it they are passed
  // over. False at the end of the listing.
  bool GetNextFile(str& name, bool* isFolder = nullptr);

 private:
  void Finish();

  str mFolder;
  DIR* mListing = nullptr;
};
