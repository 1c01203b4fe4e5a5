#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/str.h"
#include "file/filedata.h"

class TFile;

// The file layer as the harnesses use it.

// Points the file layer's folders into a folder tree of the process's own (assets, user, common, desktop
// under one temporary folder, removed at exit); made at the first call. Returns the tree's root.
const std::string& UseScratchFolders();

// Writes bytes to a disk file, replacing it; false when it cannot be written.
bool WriteDiskFile(const std::string& path, const void* bytes, size_t size);
// The whole disk file, or "" when it cannot be read.
std::string ReadDiskFile(const std::string& path);

// An input registered with the file layer (in its scratch folders) as a memory file under a resource
// name, for the life of the object; the bytes must outlive it.
class InputFile {
 public:
  InputFile(const char* name, const uint8_t* data, size_t size);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const char* name() const { return mName.c_str(); }
  // A handle from hm_open, or null.
  TFile* Open(eFileMode mode = kFileRead) const;

 private:
  str mName;
};
