#include "programfiles.h"

namespace {

const char* const kKitchens[] = {"italian", "asian", "french"};
std::vector<TProgramFile> MakeList() {
  std::vector<TProgramFile> files = {
      {TProgramFile::kFile, "strings.xml"},
      {TProgramFile::kFile, "strings/en/strings.xml"},
      {TProgramFile::kFile, "strings/fr/strings.xml"},
      {TProgramFile::kFile, "strings/it/strings.xml"},
      {TProgramFile::kFile, "strings/de/strings.xml"},
      {TProgramFile::kFile, "strings/es/strings.xml"},
      {TProgramFile::kPicture, "cursor/cursor"},
      {TProgramFile::kFile, "audio/music/intro.ogg"},
  };
  // Per kitchen: the dish list, the background and its animation.
  const char* const kBackgroundAnims[] = {"fire", "fish", "chocolate"};
  for (int k = 0; k < 3; ++k) {
    const std::string kitchen = kKitchens[k];
    files.push_back({TProgramFile::kFile, "xml/" + kitchen + ".xml"});
    files.push_back({TProgramFile::kPicture, "backgrounds/" + kitchen});
    files.push_back({TProgramFile::kAnimation, std::string("backgrounds/anim/") + kBackgroundAnims[k]});
  }
  return files;
}

}  // namespace

const std::vector<TProgramFile>& ProgramFiles() {
  static const std::vector<TProgramFile> files = MakeList();
  return files;
}

const char* KindName(TProgramFile::EKind kind) {
  switch (kind) {
    case TProgramFile::kPicture:
      return "picture";
    case TProgramFile::kAnimation:
      return "animation";
    case TProgramFile::kFile:
      break;
  }
  return "file";
}
