/*
 * Gives the harnesses a private folder tree and in-memory input files. gRoot holds the tree's path
 * and also marks the setup as done, so the file layer is pointed at the tree once per process and
 * later calls just return the path.
 */
#include "fuzzfiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "file/file.h"
#include "file/hmfile.h"

namespace fs = std::filesystem;

namespace {

std::string gRoot;

void RemoveScratchFolders() {
  std::error_code ignored;
  fs::remove_all(gRoot, ignored);
}

}  // namespace

const std::string& UseScratchFolders() {
  if (!gRoot.empty()) return gRoot;
  std::string pattern = (fs::temp_directory_path() / "hmfuzz-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) {
    std::perror("cannot create a temporary folder");
    std::abort();
  }
  gRoot = pattern;
  // Registered after gRoot is set, and once only, because later calls return at the top.
  std::atexit(RemoveScratchFolders);
  for (const char* folder : {"assets", "user", "common", "desktop"})
    fs::create_directories(gRoot + "/" + folder);
  TFile::ShutDownFileSystem();
  TFile::mAssetsDir = (gRoot + "/assets").c_str();
  TFile::mUserDir = (gRoot + "/user").c_str();
  TFile::mCommonDir = (gRoot + "/common").c_str();
  TFile::mDesktopDir = (gRoot + "/desktop").c_str();
  return gRoot;
}

bool WriteDiskFile(const std::string& path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

std::string ReadDiskFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

InputFile::InputFile(const char* name, const uint8_t* data, size_t size) : mName(name) {
  // Has to precede AddMemoryFile, because the first call shuts the file system down.
  UseScratchFolders();
  // An empty input still needs a block to be registered.
  static const uint8_t kNothing = 0;
  TFile::AddMemoryFile(mName, data ? data : &kNothing, static_cast<unsigned>(size));
}

InputFile::~InputFile() {
  // A null block withdraws the name, which is why the constructor substitutes kNothing for null
  // data.
  TFile::AddMemoryFile(mName, nullptr, 0);
}

TFile* InputFile::Open(eFileMode mode) const {
  return hm_open(mName.c_str(), mode);
}
