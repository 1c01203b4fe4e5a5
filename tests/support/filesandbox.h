#pragma once

#include <string>

#include "support/savedconfig.h"
#include "support/tempdir.h"

// Points the file layer's folders into a fresh temporary folder for the life of the object:
//   root/assets, root/user, root/common, root/desktop (created empty), the exclusion lists in root.
// At the end the file layer is shut down and its folders and settings are restored.
class FileSandbox {
 public:
  FileSandbox();
  ~FileSandbox();
  FileSandbox(const FileSandbox&) = delete;
  FileSandbox& operator=(const FileSandbox&) = delete;

  const std::string& root() const { return mDir.path(); }
  std::string Assets(const std::string& relative = "") const { return Under("assets", relative); }
  std::string User(const std::string& relative = "") const { return Under("user", relative); }
  std::string Common(const std::string& relative = "") const { return Under("common", relative); }
  // Writes bytes to root/relative (folders created) and returns the full path.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    return mDir.Write(relative, bytes);
  }
  // Empties the resource map and scans again.
  void Rescan() const;

 private:
  std::string Under(const std::string& folder, const std::string& relative) const;

  TempDir mDir;
  SavedConfig mConfig;  // tests set the scan's settings
};
