/*
 * Gives a test a uniquely named folder, with helpers that write files in it and read files whole
 * in binary.
 */
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the pattern then holds the real path.
  std::string pattern = (fs::temp_directory_path() / "hmtest-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
  mPath = pattern;
}

TempDir::~TempDir() {
  // With an error code given, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(mPath, ignored);
}

std::string TempDir::File(const std::string& relative) const {
  fs::path full = fs::path(mPath) / relative;
  fs::create_directories(full.parent_path());
  return full.string();
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::string full = File(relative);
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
