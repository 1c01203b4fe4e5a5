#pragma once

#include <string>
#include <vector>

#include "core/str.h"

class TDirectorySearch;

// Builds a packed asset archive in the layout TFlatFile reads: the header, the entry table, then the
// entries' data one after another in the order they were added.
class TFlatFileWriter {
 public:
  // False, with a message, for an empty name or one longer than 255 bytes.
  bool Add(const str& name, const std::string& bytes);
  // Adds the file at path under name. False, with a message, when it cannot be read.
  bool AddFile(const str& name, const str& path);
  // Adds every file under folder, named by its path below it with '/' between folders, in byte order
  // of the names. False when a file cannot be read or named.
  bool AddFolder(const str& folder);

  // The archive's bytes; empty, with a message, when it would not fit the 32-bit offsets.
  std::string Build() const;
  bool Write(const str& path) const;

 private:
  bool AddTree(const str& folder, const str& stem, const TDirectorySearch* parent);

  struct TItem {
    str name;
    std::string bytes;
  };
  std::vector<TItem> mItems;
};
