/*
 * Walks one folder with opendir and readdir, handing out one name per call and skipping what is
 * neither a regular file nor a folder.
 */
#include "core/directorysearch.h"

#include <sys/stat.h>

#include <cstring>

namespace {

enum EEntryKind { kOther, kRegular, kFolder };

// Symbolic links are followed, so a linked folder scans like a real one.
EEntryKind KindOf(const str& folder, const dirent* entry) {
  if (entry->d_type == DT_REG) return kRegular;
  if (entry->d_type == DT_DIR) return kFolder;
  // Only links and entries of unreported type need the extra stat; a link to nothing fails there
  // and counts as kOther.
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return kOther;
  struct stat info;
  if (stat((folder + "/" + entry->d_name).c_str(), &info) != 0) return kOther;
  if (S_ISREG(info.st_mode)) return kRegular;
  return S_ISDIR(info.st_mode) ? kFolder : kOther;
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

TDirectorySearch::TDirectorySearch(const char* folder) : mFolder(folder), mListing(opendir(folder)) {}

TDirectorySearch::~TDirectorySearch() {
  Finish();
}

// Clearing the handle keeps the destructor from closing a listing that already ended.
void TDirectorySearch::Finish() {
  if (mListing) closedir(mListing);
  mListing = nullptr;
}

bool TDirectorySearch::GetNextFile(str& name, bool* isFolder) {
  // A folder that could not be opened leaves mListing null, so the first call already returns
  // false.
  while (mListing) {
    const dirent* entry = readdir(mListing);
    if (!entry) break;
    if (IsDotEntry(entry->d_name)) continue;
    const EEntryKind kind = KindOf(mFolder, entry);
    if (kind == kOther || (kind == kFolder && !isFolder)) continue;
    if (isFolder) *isFolder = kind == kFolder;
    name = entry->d_name;
    return true;
  }
  Finish();
  return false;
}
