#include "platform/hollowmarexec.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

#include "core/buildinfo.h"
#include "core/debug.h"
#include "file/file.h"
#include "file/flatfile.h"
#include "platform/sdl/errorbox.h"
#include "platform/sdl/platformdata.h"
#include "prefs/prefs.h"
#include "render/renderer.h"

str JoinArguments(int argc, char** argv) {
  str line;
  for (int i = 1; i < argc; ++i) line += str(argv[i]) + " ";
  return line;
}

bool FindCheatCode(int argc, char** argv, str* code) {
  // "--cheat" and one separator character of any kind.
  constexpr size_t kSkip = 8;
  bool found = false;
  for (int i = 1; i < argc; ++i) {
    const char* match = std::strstr(argv[i], "--cheat");
    if (!match) continue;
    *code = std::strlen(match) > kSkip ? match + kSkip : "";
    found = true;
  }
  return found;
}

namespace {

// The game holds about ten descriptors open in play here (its streams, the display's connections, the
// close watch's, a file being read or a save being written), more with a sound server. Far fewer fail
// one of them at random (a script that reads as missing, a window without OpenGL, a display that refuses
// and leaves SDL a driver that shows nothing). The soft limit is raised to leave room; a hard limit
// that allows less than the least is refused, since the game would fail at random.
constexpr rlim_t kRoomyOpenFiles = 64;
constexpr rlim_t kLeastOpenFiles = 24;

str DamagedInstall(const char* file, TFlatFile::EState state) {
  static const char* const kFaults[] = {"", "is missing", "cannot be read", "is damaged"};
  return str::getFormatted("The game's data file \"%s\" %s.\nPlease reinstall %s.", file, kFaults[int(state)],
                           buildinfo::kProductName);
}

// Why the settings file gave no value for a setting: it is not there, cannot be read, or lacks it.
TFlatFile::EState SettingsFileState() {
  if (!TFile::Exists(TPlatform::kSettingsFile)) return TFlatFile::EState::kMissing;
  TFile file;
  std::string text;
  if (!file.Open(TPlatform::kSettingsFile, kFileRead) || !file.ReadWhole(text))
    return TFlatFile::EState::kUnreadable;
  return TFlatFile::EState::kDamaged;
}

}  // namespace

str CheckRequiredSettings() {
  std::istringstream names(TPlatform::GetConfig(TPlatform::kRequiredSettings, str()).c_str());
  for (std::string setting; names >> setting;) {
    if (TPlatform::GetConfig(setting.c_str(), str()).empty())
      return DamagedInstall(TPlatform::kSettingsFile, SettingsFileState());
  }
  return str();
}

// Saved games shown whole that the key reads nothing of were written under another key: the settings
// file is what is damaged. Where nothing shows which, the player is told both, and what to do.
str CheckPreferenceKey() {
  switch (TPrefs::CheckSavedFiles()) {
    case TPrefs::ESavedFiles::kReadable:
      break;
    case TPrefs::ESavedFiles::kUnderAnotherKey:
      return DamagedInstall(TPlatform::kSettingsFile, TFlatFile::EState::kDamaged);
    case TPrefs::ESavedFiles::kUnreadable:
      // The message box wraps the lines to its width; the folder has lines of its own.
      return str::getFormatted(
          "The saved games in the folder\n%s\ncannot be read with this installation's key: either the "
          "installation or the saved games are damaged. Nothing was changed.\n\nIf the game's files were "
          "damaged, reinstall %s. Otherwise, to start afresh, move the saved games (the files whose names "
          "start with \"prefs.dat\") out of that folder.",
          TFile::mUserDir.c_str(), buildinfo::kProductName);
  }
  return str();
}

str CheckRequiredArchives() {
  std::istringstream names(TPlatform::GetConfig(TPlatform::kRequiredArchives, str()).c_str());
  for (std::string archive; names >> archive;) {
    const TFlatFile::EState state = TFlatFile::CheckArchive(TFile::mAssetsDir + "/" + archive.c_str());
    if (state != TFlatFile::EState::kWhole) return DamagedInstall(archive.c_str(), state);
  }
  return str();
}

str CheckOpenFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kRoomyOpenFiles) return str();
  // Only as far as the game needs: descriptors past 1023 would break a library that still uses select().
  const rlimit raised{std::min(kRoomyOpenFiles, limit.rlim_max), limit.rlim_max};
  if (raised.rlim_cur > limit.rlim_cur && setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  if (limit.rlim_cur >= kLeastOpenFiles) return str();
  return str::getFormatted(
      "The game needs room for %d open files, and this system lets it open only %d at once (the limit of "
      "open files, \"ulimit -n\").\nRaise the limit to play %s.",
      int(kLeastOpenFiles), int(limit.rlim_cur), buildinfo::kProductName);
}

str CheckInstall() {
  str fault = CheckRequiredSettings();
  if (fault.empty()) fault = CheckPreferenceKey();
  if (fault.empty()) fault = CheckRequiredArchives();
  return fault;
}

int HollowmarExec(int argc, char** argv, TGameMain main, bool flag) {
  try {
    // Before anything is opened, so that nothing fails for want of a file.
    const str files = CheckOpenFiles();
    if (!files.empty()) {
      ShowErrorBox(buildinfo::kProductName, files.c_str());
      return 1;
    }
    auto* data = new TPlatformData(argc, argv, flag);
    TPlatform* platform = new TPlatform(data);
    const str fault = CheckInstall();
    if (!fault.empty()) {
      ShowErrorBox(buildinfo::kProductName, fault.c_str());
      delete platform;
      return 1;
    }
    TRenderer::GetInstance();
    data->SetGameMain(main);
    data->SetCommandLine(JoinArguments(argc, argv));
    str cheatCode;
    // After the settings file, so the command line wins.
    if (FindCheatCode(argc, argv, &cheatCode)) TPlatform::SetConfig(TPlatform::kCheatCode, cheatCode);
    platform->CreateApplicationWindow();
    platform->InitSound();
    main(platform, data->GetCommandLine().c_str());
    delete platform;
    // Told once the game has saved what it keeps and its window has gone.
    const str& error = TPlatform::GetExitError();
    if (error.empty()) return 0;
    if (TPlatform::IsExitErrorForBox())
      ShowErrorBox(buildinfo::kProductName, error.c_str());
    else
      WriteDbg("%s: %s", buildinfo::kProductName, error.c_str());
    return 1;
  } catch (const std::exception& error) {
    WriteDbg("Unhandled exception: %s", error.what());
  } catch (...) {
    WriteDbg("Unhandled exception");
  }
  return 1;
}
