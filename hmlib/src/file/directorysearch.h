#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include "core/str.h"

// An open listing of one folder, closed when the listing ends or the object goes. Only regular files
// and folders are listed, never "." or "..". Links are followed, so a linked folder lists like a real one.
class TDirectorySearch {
 public:
  // parent: the listing of the folder above, in a walk down a tree. A link back to a folder on the way
  // down is then not listed, so that a walk never goes round in circles.
  explicit TDirectorySearch(const char* folder, const TDirectorySearch* parent = nullptr);
  ~TDirectorySearch();
  TDirectorySearch(const TDirectorySearch&) = delete;
  TDirectorySearch& operator=(const TDirectorySearch&) = delete;

  // The next entry's name. With isFolder, folders are listed and flagged; without it they are passed
  // over. False at the end of the listing.
  bool GetNextFile(str& name, bool* isFolder = nullptr);

 private:
  enum EEntryKind { kOther, kRegular, kFolder };

  EEntryKind KindOf(const dirent* entry) const;
  bool IsOnTheWayDown(const struct stat& folder) const;
  void Finish();

  str mFolder;
  DIR* mListing = nullptr;
  const TDirectorySearch* mParent;
  dev_t mDevice = 0;
  ino_t mInode = 0;
};
