/*
 * Works out the engine's folders from the environment, the password database and the desktop's
 * configuration. Find gets the home folder first, since the fallbacks for the other paths are
 * built on it. The user's folder is created on the way, while the common one is only searched for
 * and the desktop's only read from user-dirs.dirs.
 */
#include "platform/userfolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/debug.h"

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The environment variable when it holds an absolute path, else the fallback.
std::string AbsoluteOr(const char* variable, const std::string& fallback) {
  // A relative path counts as unset, as the XDG specification asks.
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : fallback;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Makes every missing level of the path; the mask is cleared so that the bits are exactly 0755.
void MakeFolders(const std::string& path) {
  const mode_t mask = umask(0);
  // Starts at 1 to pass over the leading slash: "/a/b" makes "/a", then "/a/b" when no slash is
  // left. A level that exists is no error, and a failure is logged without ending the loop.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST)
      WriteDbg("Cannot create the folder %s: %s", level.c_str(), std::strerror(errno));
    if (slash == std::string::npos) break;
  }
  // The mask belongs to the whole process, so it is put back.
  umask(mask);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_DESKTOP_DIR="$HOME/Desktop" from user-dirs.dirs; empty when the file does not say.
std::string DesktopFromUserDirs(const std::string& home) {
  std::ifstream dirs(AbsoluteOr("XDG_CONFIG_HOME", home + "/.config") + "/user-dirs.dirs");
  const std::string key = "XDG_DESKTOP_DIR=\"";
  std::string line;
  while (std::getline(dirs, line)) {
    // A line that passes the comparison holds at least the key, so back() has a character to read.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With the home /home/u, "$HOME/Desktop" becomes "/home/u/Desktop". The first matching line
    // decides; if its path is not absolute, the empty result makes Find use its fallback.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    return value[0] == '/' ? value : "";
  }
  return "";
}

}  // namespace

TUserFolders TUserFolders::Find(const char* publisher, const char* product) {
  const std::string home = Home();
  const std::string below = std::string("/") + publisher + "/" + product;
  TUserFolders folders;

  const std::string user = WithoutTrailingSlash(AbsoluteOr("XDG_DATA_HOME", home + "/.local/share")) + below;
  MakeFolders(user);
  folders.user = user.c_str();

  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  const std::string list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share/:/usr/share/";
  std::string common;
  // The last entry has no colon, so its end is clamped to the list's size and start then passes
  // it: "/a:/b" gives starts 0, 3 and 6, and 6 ends the loop.
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string base = list.substr(start, end - start);
    start = end + 1;
    if (base.empty() || base[0] != '/') continue;
    const std::string candidate = WithoutTrailingSlash(base) + below;
    // The first absolute entry remains the answer when no entry has the folder.
    if (common.empty()) common = candidate;
    if (IsFolder(candidate)) {
      common = candidate;
      break;
    }
  }
  folders.common = common.c_str();

  const std::string desktop = DesktopFromUserDirs(home);
  folders.desktop = WithoutTrailingSlash(desktop.empty() ? home + "/Desktop" : desktop).c_str();
  return folders;
}

bool TUserFolders::IsWritableByOthers(const str& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return false;
  if (info.st_mode & S_IWOTH) return true;
  // Another owner counts whatever the mode says now, since an owner can change it.
  return info.st_uid != 0 && info.st_uid != getuid();
}
