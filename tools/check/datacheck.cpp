/*
 * Gives the checks one view of the data folder: its sorted file names, lookups, loaded pictures
 * and raw bytes. The constructor sets up the file system that the other methods use, and Problem
 * prints and counts every fault they report.
 */
#include "datacheck.h"

#include <algorithm>
#include <cstdio>

#include "file/file.h"

TDataCheck::TDataCheck(const std::string& assetsFolder) : mFolder(assetsFolder) {
  // TFile's folder and resource map are shared by the whole program, so a second TDataCheck would
  // redirect the lookups of the first, while mNames would keep the old list.
  TFile::ShutDownFileSystem();
  TFile::mAssetsDir = assetsFolder.c_str();
  TFile::ScanFolderForResources(assetsFolder.c_str(), str());
  for (const auto& entry : TFile::mResourceMap) mNames.push_back(entry.first.c_str());
  // Sorted names let the checks report in the same order on every run.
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

std::string TDataCheck::FindPicture(const std::string& name) const {
  const size_t slash = name.rfind('/');
  // Only a dot after the last slash counts as an extension: "a.b/pic" is tried as .png and then
  // .jpg, while "a/pic.png" is looked up as it stands.
  if (name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos)
    return Exists(name) ? name : std::string();
  for (const char* extension : {".png", ".jpg"}) {
    if (Exists(name + extension)) return name + extension;
  }
  return std::string();
}

bool TDataCheck::LoadPicture(const std::string& name, TDecodedPicture& picture) {
  if (picture.Load(name.c_str())) return true;
  Problem(name, "is not a picture the game can load");
  return false;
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
