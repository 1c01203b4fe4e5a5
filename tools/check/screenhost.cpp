/*
 * Sets up enough of the game to run a screen script and keep its windows for inspection. The
 * constructor prepares the user folder, window script, bottom screen and player; Open and Close
 * then push and remove one modal at a time, and the destructor undoes the setup.
 */
#include "screenhost.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "file/file.h"
#include "game/level/tolvash.h"
#include "game/shell/gamewindowtypes.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "toolkit/state/state.h"
#include "widget/standardwidgets.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr const char* kLooks = "scripts/looks.lua";

// mkdtemp replaces the X's in place, so the string then holds the real path; it is empty when no
// folder could be made.
std::string MakeUserFolder() {
  std::string folder = (std::filesystem::temp_directory_path() / "datacheck.XXXXXX").string();
  return mkdtemp(folder.data()) ? folder : std::string();
}

}  // namespace

TScreenHost::TScreenHost()
    : mWindows(TPlatform::GetInstance()->GetWindowManager()),
      mScreen(new TModalWindow),
      mUserFolder(MakeUserFolder()) {
  // The player's saved values are the run's own: never the user's.
  TFile::mUserDir = mUserFolder.c_str();
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "datacheck");
  TPlatform::SetConfig(TPlatform::kInstallKey, "");
  mWindows->AttachWindowScript(new TWindowScript(nullptr, std::make_unique<TStandardWidgets>()));
  RegisterGameWindowTypes(mWindows);
  mScreen->SetName("screen");
  mScreen->SetWindowSize(kScreenWidth, kScreenHeight);
  mWindows->PushModal(mScreen);
  // Comes after the user folder is set, so that the new player's values are saved there.
  TSettings* settings = TSettings::CreateSettings();
  settings->CreateNewUser("Datacheck");
  if (RState* state = settings->GetState()) state->GetIntBlock("kx_levelsbeat")->SetValue(kLevelsBeaten);
  if (TFile::Exists(kLooks)) mWindows->RunScript(mScreen, kLooks);
}

TScreenHost::~TScreenHost() {
  mWindows->PopModal(mScreen->GetWindowIdText());
  mWindows->ClearDestroyedWindows();
  RTolvash::DeleteLevel();
  TSettings::DeleteSettings();
  TFile::mUserDir = str();
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the program.
  std::error_code error;
  if (!mUserFolder.empty()) std::filesystem::remove_all(mUserFolder, error);
}

TModalWindow* TScreenHost::Open(const std::string& script) {
  auto* modal = new TModalWindow;
  modal->SetName(script.c_str());
  mWindows->PushModal(modal);
  if (mWindows->RunScript(modal, script.c_str())) return modal;
  // Removes whatever the script built before it stopped, so a null result leaves no modal for the
  // caller to close.
  Close(modal);
  return nullptr;
}

void TScreenHost::Close(TModalWindow* modal) {
  // Popping comes first, then the clearing that deletes the popped windows; the pointer must not
  // be used after this.
  mWindows->PopModal(modal->GetWindowIdText());
  mWindows->ClearDestroyedWindows();
  // A screen of play leaves the level it made.
  RTolvash::DeleteLevel();
}
