// The class-wide half of TFile: the resource map, the folder scans and name translation.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/debug.h"
#include "file/directorysearch.h"
#include "file/file.h"
#include "file/flatfile.h"
#include "file/memoryfile.h"
#include "platform/platform.h"

// Keys are whole lower-cased names such as "images/button.png" or "user:prefs.dat". GetNextFile
// depends on their sorted order.
std::map<str, TResourceLocation> TFile::mResourceMap;
// Holds lower-cased names in the same form as the map's keys, so an entry for a user file needs
// its "user:" prefix.
std::set<str> TFile::mIgnoredFiles;
str TFile::mAssetsDir = "assets";
str TFile::mUserDir;
str TFile::mCommonDir;
str TFile::mDesktopDir;

namespace {

// A longer list is not read at all, rather than cut off in the middle of a name.
constexpr long kMaxExclusionList = 99999;

bool StartsWith(const str& text, const char* prefix) {
  return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

str Lower(const str& text) {
  str lower = text;
  lower.downcase();
  return lower;
}

// A relative path that stays inside its folder: no absolute path, no backslash, no ".." part.
bool StaysInFolder(const str& relative) {
  const char* text = relative.c_str();
  if (text[0] == '/' || std::strchr(text, '\\')) return false;
  for (const char* part = text; part;) {
    const char* slash = std::strchr(part, '/');
    const size_t length = slash ? static_cast<size_t>(slash - part) : std::strlen(part);
    // Only a part of exactly two dots is refused: "a/../b" fails, while "a..b" and "..." pass.
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    part = slash ? slash + 1 : nullptr;
  }
  return true;
}

// The folder that holds the assets folder, with a trailing slash ("" for the current folder).
str FolderAboveAssets() {
  const unsigned slash = TFile::mAssetsDir.find('/', str::kBackwards);
  // The slash itself is kept, so "data/assets" gives "data/" and a file name can be appended
  // directly.
  return slash == str::npos ? str() : TFile::mAssetsDir.substr(0, static_cast<int>(slash + 1));
}

}  // namespace

void TFile::ReadExclusionList() {
  const str path =
      FolderAboveAssets() + (TPlatform::IsEnabled(TPlatform::kSneakView) ? "sneakview.txt" : "final.txt");
  std::FILE* list = std::fopen(path.c_str(), "rb");
  if (!list) return;
  std::string text;
  if (std::fseek(list, 0, SEEK_END) == 0) {
    const long size = std::ftell(list);
    if (size >= 0 && size <= kMaxExclusionList) {
      text.resize(static_cast<size_t>(size));
      std::rewind(list);
      text.resize(std::fread(text.data(), 1, text.size(), list));
    }
  }
  std::fclose(list);
  // When the list was too long or could not be read, text is empty and this adds nothing.
  InternalAddFileMask(text.c_str(), true);
}

bool TFile::InternalAddFileMask(const char* text, bool add) {
  static const char kSeparators[] = " \t\n\r";
  bool cleared = false;
  for (const char* token = text + std::strspn(text, kSeparators); *token;) {
    const size_t length = std::strcspn(token, kSeparators);
    str name(token, length);
    name.downcase();
    // Takes effect at its place in the text: adding "a.png -* b.png" leaves only b.png in the set,
    // whatever it held before.
    if (name == "-*") {
      mIgnoredFiles.clear();
      cleared = true;
    } else if (add) {
      mIgnoredFiles.insert(name);
    } else {
      mIgnoredFiles.erase(name);
    }
    token += length;
    token += std::strspn(token, kSeparators);
  }
  return cleared;
}

void TFile::ScanForResources() {
  // Must come before the scans, because ScanTree consults the ignored set while it fills the map.
  // Names ignored later do not remove keys already mapped.
  ReadExclusionList();
  ScanFolderForResources(mAssetsDir, str());
  if (TPlatform::GetConfig("activex", str()) == "1") return;
  if (!mUserDir.empty()) ScanFolderForResources(mUserDir, "user:");
  if (!mCommonDir.empty()) ScanFolderForResources(mCommonDir, "common:");
}

void TFile::ScanFolderForResources(const str& folder, const str& prefix) {
  if (prefix.empty()) TFlatFile::InitFlatFiles(folder, mResourceMap);
  ScanTree(folder, Lower(prefix), nullptr);
}

// Keys are lower-cased; the stored paths keep the case of the listing, which the file system needs.
void TFile::ScanTree(const str& folder, const str& keyStem, const TDirectorySearch* parent) {
  TDirectorySearch search(folder.c_str(), parent);
  str name;
  bool isFolder = false;
  while (search.GetNextFile(name, &isFolder)) {
    const str key = keyStem + Lower(name);
    // A folder's key has no trailing slash here, so ignoring "images" skips that folder with
    // everything below it.
    if (mIgnoredFiles.count(key)) continue;
    const str path = folder + "/" + name;
    if (isFolder) {
      ScanTree(path, key + "/", &search);
    } else {
      // Assignment replaces an earlier entry of the same key, which is how a loose file takes
      // precedence over an archived one.
      mResourceMap[key] = TResourceLocation::Disk(path);
    }
  }
}

TResourceLocation TFile::TranslateResource(const str& name, bool mustExist) {
  const str lower = Lower(name);
  if (StartsWith(lower, "::")) {
    WriteDbg("Refused raw path as a resource name: %s", name.c_str());
    return TResourceLocation();
  }
  const auto found = mResourceMap.find(lower);
  // A mapped name is answered without looking at the disk or the ignored set. An empty location
  // does not count as found and falls through to the folder rules.
  if (found != mResourceMap.end() && !found->second.empty()) return found->second;
  // Applies only to look-ups of existing files; an ignored name under a folder prefix can still be
  // opened for writing.
  if (mustExist && mIgnoredFiles.count(lower)) return TResourceLocation();

  static const struct {
    const char* prefix;
    const str* folder;
  } kFolders[] = {{"user:", &mUserDir}, {"common:", &mCommonDir}, {"desktop:", &mDesktopDir}};
  for (const auto& entry : kFolders) {
    if (StartsWith(lower, entry.prefix)) {
      // Both the key and the path are built from the lower-cased name: "User:Saves/A.dat" becomes
      // saves/a.dat below the user folder. A file whose name on disk has capitals is reached
      // through the map, which keeps its real path.
      return TranslateFolderName(lower, lower.substr(std::strlen(entry.prefix)), *entry.folder, mustExist);
    }
  }
  if (StartsWith(lower, "assets/") || StartsWith(lower, "assets\\")) {
    // Both spellings of the prefix are 7 characters long. The rest is looked up as a plain asset
    // name, so "assets\images\button.png" finds "images/button.png".
    str rest = lower.substr(7);
    rest.replace("\\", "/", str::kAll);
    return TranslateResource(rest, false);
  }
  // Plain asset names come from the map alone, so opening an unmapped one for writing fails too.
  return TResourceLocation();
}

TResourceLocation TFile::TranslateFolderName(const str& name, const str& rest, const str& folder,
                                             bool mustExist) {
  if (!StaysInFolder(rest)) {
    WriteDbg("Refused resource name that leaves its folder: %s", name.c_str());
    return TResourceLocation();
  }
  if (folder.empty()) {
    WriteDbg("No folder is set for the resource name %s", name.c_str());
    return TResourceLocation();
  }
  const str path = folder + "/" + rest;
  if (mustExist && access(path.c_str(), R_OK | W_OK) != 0) return TResourceLocation();
  // Remembered, so later look-ups need no check of the file system.
  return mResourceMap[name] = TResourceLocation::Disk(path);
}

bool TFile::Exists(const str& name) {
  // For a mapped name this tells what the map knows, not whether the file is still on disk.
  return !TranslateResource(name, true).empty();
}

bool TFile::GetNextFile(const str& prefix, str* current, bool subfolders) {
  const str lower = Lower(prefix);
  const unsigned prefixLength = lower.length();
  // upper_bound steps strictly past the current key, so the same key is not returned twice. Keys
  // sharing a prefix lie next to each other, so the first one without it ends the walk.
  auto it = mResourceMap.upper_bound(current->empty() ? lower : *current);
  for (; it != mResourceMap.end() && StartsWith(it->first, lower.c_str()); ++it) {
    // The search starts one character past the prefix, to step over the slash that may follow it.
    // With the prefix "images", "images/a.png" is returned and "images/icons/b.png" is skipped.
    if (!subfolders && it->first.find('/', 0, prefixLength + 1) != str::npos) continue;
    *current = it->first;
    return true;
  }
  return false;
}

void TFile::AddMemoryFile(const str& name, const void* block, unsigned size) {
  TMemoryFile::AddFile(mResourceMap, name, block, size);
}

void TFile::ShutDownFileSystem() {
  mResourceMap.clear();
  mIgnoredFiles.clear();
  // Goes together with the map, whose archive locations are indexes into this list.
  TFlatFile::mFlatFiles.clear();
}
