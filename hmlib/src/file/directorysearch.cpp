/*
 * Walks one folder with readdir and hands out the names of its files and, on request, its folders.
 * Each search remembers its folder's device and inode and points to its parent search, so KindOf
 * can follow that chain to refuse links that lead back up. A parent must therefore outlive its
 * children.
 */
#include "file/directorysearch.h"

#include <cstring>

namespace {

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

TDirectorySearch::TDirectorySearch(const char* folder, const TDirectorySearch* parent)
    : mFolder(folder), mListing(opendir(folder)), mParent(parent) {
  struct stat info;
  if (mListing && fstat(dirfd(mListing), &info) == 0) {
    mDevice = info.st_dev;
    mInode = info.st_ino;
  }
}

TDirectorySearch::~TDirectorySearch() {
  Finish();
}

void TDirectorySearch::Finish() {
  if (mListing) closedir(mListing);
  mListing = nullptr;
}

// Only a link can lead back up: a real folder cannot be inside itself.
TDirectorySearch::EEntryKind TDirectorySearch::KindOf(const dirent* entry) const {
  if (entry->d_type == DT_REG) return kRegular;
  if (entry->d_type == DT_DIR) return kFolder;
  // Some file systems report no type, so DT_UNKNOWN is settled by stat just as links are.
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return kOther;
  struct stat info;
  // stat follows the link; one whose target is missing fails here and is not listed.
  if (stat((mFolder + "/" + entry->d_name).c_str(), &info) != 0) return kOther;
  if (S_ISREG(info.st_mode)) return kRegular;
  return S_ISDIR(info.st_mode) && !IsOnTheWayDown(info) ? kFolder : kOther;
}

bool TDirectorySearch::IsOnTheWayDown(const struct stat& folder) const {
  for (const TDirectorySearch* search = this; search; search = search->mParent) {
    // An inode number is unique only within its device, so both must match.
    if (search->mDevice == folder.st_dev && search->mInode == folder.st_ino) return true;
  }
  return false;
}

bool TDirectorySearch::GetNextFile(str& name, bool* isFolder) {
  while (mListing) {
    const dirent* entry = readdir(mListing);
    if (!entry) break;
    if (IsDotEntry(entry->d_name)) continue;
    const EEntryKind kind = KindOf(entry);
    if (kind == kOther || (kind == kFolder && !isFolder)) continue;
    if (isFolder) *isFolder = kind == kFolder;
    // Copied at once, since the next readdir may overwrite the entry.
    name = entry->d_name;
    return true;
  }
  Finish();
  return false;
}
