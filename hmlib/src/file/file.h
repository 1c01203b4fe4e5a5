#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/str.h"
#include "file/filedata.h"
#include "file/resourcelocation.h"

class TDirectorySearch;

// A handle on one open file, named by a resource name:
//   images/button.png          an asset (loose in the assets folder or inside an archive there)
//   assets/images/button.png   the same asset
//   user:prefs.dat             a file under the user folder (also "common:" and "desktop:")
// Names compare lower-cased. The class-wide resource map translates them to locations; it is filled by
// scanning the asset, user and common folders at start-up.
class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Opens a resource name. Folder-prefixed names may not leave their folder, and raw paths ("::") are
  // refused. Writing creates the missing folders on the way (0755).
  bool Open(const str& name, eFileMode mode);
  // Opens a disk path unchanged, without the map, as Open does otherwise. Engine code only: never hand it
  // a name that came from data or scripts.
  bool OpenPath(const str& path, eFileMode mode);
  // False when data written could not be saved.
  bool Close();
  bool IsOpen() const { return mData != nullptr; }

  void Seek(long offset, eFileSeek origin);
  long Size();  // 0 when closed
  long Tell();  // -1 when closed
  unsigned long Read(void* buffer, unsigned long count);
  unsigned long Write(const void* buffer, unsigned long count);
  void Unget();
  bool AtEOF();  // true when closed
  // Reads the whole file from its start (without CR bytes where the text mode drops them); false when it
  // could not be read completely.
  bool ReadWhole(std::string& bytes);

  // --- the resource map ---

  // Reads the exclusion list ("sneakview.txt" when the setting "sneakview" is non-zero, else
  // "final.txt"), then scans the assets folder and, unless the setting "activex" is "1", the user and
  // common folders.
  static void ScanForResources();
  // Maps every file under folder: asset names when prefix is empty (archives lying directly in the folder
  // are read first, so loose files win), else prefix + the path below folder.
  static void ScanFolderForResources(const str& folder, const str& prefix);
  // Adds the blank-separated names of text to the ignored set (or removes them); "-*" empties the set.
  // True when "-*" occurred.
  static bool InternalAddFileMask(const char* text, bool add);
  // Where a resource name lives; an empty location when it cannot be found (mustExist) or not be used.
  static TResourceLocation TranslateResource(const str& name, bool mustExist);
  static bool Exists(const str& name);
  // Steps *current to the next map key under prefix (from an empty key: the first); false at the end.
  static bool GetNextFile(const str& prefix, str* current, bool subfolders);
  // Registers a memory block under a name (it must outlive every handle opened on it); a null block
  // removes the name.
  static void AddMemoryFile(const str& name, const void* block, unsigned size);
  // Empties the map, the ignored set and the list of archives.
  static void ShutDownFileSystem();

  static std::map<str, TResourceLocation> mResourceMap;
  static std::set<str> mIgnoredFiles;
  // Folder roots, without a trailing slash. The exclusion list lies in the folder holding mAssetsDir.
  static str mAssetsDir;
  static str mUserDir;
  static str mCommonDir;
  static str mDesktopDir;

 private:
  bool OpenLocation(const TResourceLocation& location, eFileMode mode);
  static void ReadExclusionList();
  static void ScanTree(const str& folder, const str& keyStem, const TDirectorySearch* parent);
  static TResourceLocation TranslateFolderName(const str& name, const str& rest, const str& folder,
                                               bool mustExist);

  std::unique_ptr<TFileData> mData;
  eFileMode mMode = kFileRead;
};
