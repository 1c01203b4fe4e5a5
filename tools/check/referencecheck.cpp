#include "referencecheck.h"

#include <sys/stat.h>

#include "scriptscan.h"

namespace {

// Files the game opens by name from its code. A picture is named without its extension: the game tries
// ".png", then ".jpg".
const char* const kProgramFiles[] = {
    "strings.xml",
    "strings/en/strings.xml",
    "strings/fr/strings.xml",
    "strings/it/strings.xml",
    "strings/de/strings.xml",
    "strings/es/strings.xml",
    "cursor/cursor",
    "audio/music/intro.ogg",
};

bool HasExtension(const std::string& name) {
  const size_t slash = name.rfind('/');
  return name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
}

bool PictureExists(const TDataCheck& data, const std::string& stem) {
  return data.Exists(stem + ".png") || data.Exists(stem + ".jpg");
}

}  // namespace

void TReferenceCheck::Run(TDataCheck& data) {
  // The settings are read from the folder itself, beside the archives.
  struct stat info;
  if (stat((data.Folder() + "/settings.xml").c_str(), &info) != 0) {
    data.Problem("settings.xml", "is missing: it must lie loose in the assets folder");
  }
  for (const char* name : kProgramFiles) {
    const bool found = HasExtension(name) ? data.Exists(name) : PictureExists(data, name);
    if (!found) data.Problem(name, "is missing (the program reads it)");
  }
  for (const char* extension : {".lua", ".xml"}) {
    for (const std::string& source : data.NamesEnding(extension)) {
      std::string text;
      if (IsStringTable(source) || !data.Read(source, text)) continue;
      for (const std::string& name : FindFileNames(text)) {
        if (!data.Exists(name)) data.Problem(source, "names " + name + ", which is missing");
      }
    }
  }
}
