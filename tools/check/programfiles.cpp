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
  for (const char* kitchen : kKitchens)
    files.push_back({TProgramFile::kFile, std::string("xml/") + kitchen + ".xml"});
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
