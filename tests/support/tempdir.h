#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return mPath; }
  // path()/relative, creating the folders on the way.
  std::string File(const std::string& relative) const;
  // Writes bytes to path()/relative and returns the full path.
  std::string Write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string mPath;
};

std::string ReadWholeFile(const std::string& path);
