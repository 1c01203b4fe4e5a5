/*
 * Makes the four folders, shuts the file layer down and only then points its static paths at them.
 * The paths are shared by the whole process, so two sandboxes cannot be alive together: the first
 * to go would reset the other's folders.
 */
#include "support/filesandbox.h"

#include <filesystem>

#include "file/file.h"

namespace fs = std::filesystem;

FileSandbox::FileSandbox() {
  for (const char* folder : {"assets", "user", "common", "desktop"})
    fs::create_directories(Under(folder, ""));
  TFile::ShutDownFileSystem();
  TFile::mAssetsDir = Assets().c_str();
  TFile::mUserDir = User().c_str();
  TFile::mCommonDir = Common().c_str();
  TFile::mDesktopDir = Under("desktop", "").c_str();
}

FileSandbox::~FileSandbox() {
  TFile::ShutDownFileSystem();
  TFile::mAssetsDir = "assets";
  TFile::mUserDir = str();
  TFile::mCommonDir = str();
  TFile::mDesktopDir = str();
}

void FileSandbox::Rescan() const {
  TFile::ShutDownFileSystem();
  TFile::ScanForResources();
}

std::string FileSandbox::Under(const std::string& folder, const std::string& relative) const {
  return relative.empty() ? mDir.path() + "/" + folder : mDir.path() + "/" + folder + "/" + relative;
}
