/*
 * Looks for missing files from three sides: the loose settings file, the program's fixed list, and
 * the file names found in the text of scripts and XML files. String tables are left out of the
 * last search.
 */
#include "referencecheck.h"

#include <sys/stat.h>

#include "programfiles.h"
#include "scriptscan.h"

void TReferenceCheck::Run(TDataCheck& data) {
  // The settings are read from the folder itself, beside the archives.
  struct stat info;
  if (stat((data.Folder() + "/settings.xml").c_str(), &info) != 0) {
    data.Problem("settings.xml", "is missing: it must lie loose in the assets folder");
  }
  for (const TProgramFile& file : ProgramFiles()) {
    bool found = false;
    switch (file.kind) {
      case TProgramFile::kFile:
        found = data.Exists(file.name);
        break;
      case TProgramFile::kPicture:
        found = !data.FindPicture(file.name).empty();
        break;
      case TProgramFile::kAnimation:
        // Only the XML is looked for here, not the sheet it needs.
        found = data.Exists(file.name + ".xml");
        break;
    }
    if (!found) data.Problem(file.name, "is missing (the program reads it)");
  }
  for (const char* extension : {".lua", ".xml"}) {
    for (const std::string& source : data.NamesEnding(extension)) {
      std::string text;
      if (IsStringTable(source) || !data.Read(source, text)) continue;
      // Particle scripts name their pictures from their own folder.
      const std::string folder = source.substr(0, source.rfind('/') + 1);
      // A name passes if it exists as written or beside its source: for "particles/bubbles.lua"
      // the folder is "particles/", for a source without a slash it is empty.
      for (const std::string& name : FindFileNames(text)) {
        if (!data.Exists(name) && !data.Exists(folder + name)) {
          data.Problem(source, "names " + name + ", which is missing");
        }
      }
    }
  }
}
