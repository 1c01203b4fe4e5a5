#include "datacheck.h"

#include <algorithm>
#include <cstdio>

#include "file/file.h"

TDataCheck::TDataCheck(const std::string& assetsFolder) : mFolder(assetsFolder) {
  TFile::ShutDownFileSystem();
  TFile::mAssetsDir = assetsFolder.c_str();
  TFile::ScanFolderForResources(assetsFolder.c_str(), str());
  for (const auto& entry : TFile::mResourceMap) mNames.push_back(entry.first.c_str());
  std::sort(mNames.begin(), mNames.end());
}

std::vector<std::string> TDataCheck::NamesEnding(const std::string& extension) const {
  std::vector<std::string> names;
  for (const std::string& name : mNames) {
    if (name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      names.push_back(name);
    }
  }
  return names;
}

bool TDataCheck::Exists(const std::string& name) const {
  return TFile::Exists(name.c_str());
}

bool TDataCheck::Read(const std::string& name, std::string& bytes) {
  TFile file;
  if (file.Open(name.c_str(), kFileRead) && file.ReadWhole(bytes)) return true;
  Problem(name, "cannot be read");
  return false;
}

void TDataCheck::Problem(const std::string& name, const std::string& message) {
  std::printf("%s: %s\n", name.c_str(), message.c_str());
  ++mProblems;
}
