/*
 * Starts the engine, forwards most facade calls to the TPlatformData it owns, and takes everything
 * down in a fixed order. The public constructor runs StartUp, which fills the configuration, the
 * file folders and the string tables; the default one skips it, and the destructor then leaves the
 * configuration and the file system alone. Requests to quit go to the platform data, while the
 * fault message stays in file-level variables, so that it can still be read once the facade is
 * gone.
 */
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

#include "core/debug.h"
#include "core/rect.h"
#include "file/file.h"
#include "platform/config.h"
#include "platform/machineid.h"
#include "platform/newwindowscript.h"
#include "platform/sdl/platformdata.h"
#include "render/renderer.h"
#include "task/tasklist.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "xml/stringtable.h"
#include "xml/xmlnode.h"

TPlatform* TPlatform::mPlatform = nullptr;

namespace {

str sExitError;
// The player who asked the game to close is not held by a box.
bool sExitErrorInBox = false;

// For a player who started the game where it has no display (a text console, a remote shell without
// X forwarding) or one it cannot open: where it looked.
str NoDisplayMessage() {
  const auto where = [](const char* variable) {
    const char* value = std::getenv(variable);
    // An empty variable is reported as not set, the same as a missing one.
    return value && *value ? str::getFormatted("%s is \"%s\"", variable, value)
                           : str::getFormatted("%s is not set", variable);
  };
  return str::getFormatted(
      "The game found no display to show its window on (%s, %s), and it cannot go on without one.",
      where("DISPLAY").c_str(), where("WAYLAND_DISPLAY").c_str());
}

}  // namespace

TPlatform::TPlatform(TPlatformData* data) : TPlatform(data, true) {}

TPlatform::TPlatform() : TPlatform(new TPlatformData, false) {}

TPlatform::TPlatform(TPlatformData* data, bool startUp)
    : mTextureRefreshListeners(new TTaskList),
      mData(data),
      mStartedUp(startUp),
      mHadRenderer(TRenderer::HasInstance()) {
  // Set before StartUp, so that code it runs can already reach the facade through GetInstance.
  mPlatform = this;
  sExitError = str();
  sExitErrorInBox = false;
  if (startUp) StartUp();
}

void TPlatform::StartUp() {
  // Four seeds, each from three of the C library's numbers; the arithmetic wraps at 32 bits.
  uint32_t seeds[4];
  for (uint32_t& seed : seeds) {
    const auto r1 = uint32_t(std::rand()), r2 = uint32_t(std::rand()), r3 = uint32_t(std::rand());
    seed = r1 * (r2 * 8) + (r3 >> 3);
  }
  mData->GetRandom().SeedArray(seeds, 4);

  if (TWindowScriptBase* script = NewWindowScript()) GetWindowManager()->AttachWindowScript(script);
  SetConfig(kComputerId, hmGetComputerId());
  // The settings come after the machine identity and before the command line, and may replace either.
  ReadSettings();

  // The folders are in place before anything below looks up files by the prefixes "user:" and
  // "common:".
  const TUserFolders& folders = mData->GetFolders();
  TFile::mUserDir = folders.user;
  TFile::mCommonDir = folders.common;
  TFile::mDesktopDir = folders.desktop;
  TFile::ScanForResources();

  // The window manager uses the table only when the main file loads; the merges below go ahead
  // either way.
  if (GetStringTable()->LoadStringTable("strings.xml")) GetWindowManager()->EnableStringTable(true);
  MergeStringTables("user:");
  if (TUserFolders::IsWritableByOthers(folders.common))
    WriteDbg("Strings in %s are not used: other users may write there", folders.common.c_str());
  else
    MergeStringTables("common:");

  const str product = mData->GetProductName(), version = mData->GetVersion();
  WriteDbg("%s, version %s.", product.c_str(), version.c_str());
  // Set after ReadSettings, so the platform layer's name and version replace values the settings
  // file gives for these keys, unlike the computer id above.
  SetConfig(kGameName, product);
  SetConfig(kGameVersion, version);
}

// Each child of the "settings" element sets the configuration key of its tag to its text, in document
// order. A file cut short sets nothing: the forgiving parser would take a key cut in two as whole.
void TPlatform::ReadSettings() {
  TXmlNode document;
  document.ParseFile(kSettingsFile);
  TXmlNode* settings = document.GetChild("settings");
  if (!settings) return;
  if (!settings->IsClosed()) {
    WriteDbg("%s is cut short: none of its settings are used.", kSettingsFile);
    return;
  }
  str name;
  TXmlNode* setting = nullptr;
  settings->ResetChildren();
  while (settings->GetNextChild(name, setting)) SetConfig(name, setting->GetContent());
}

// Merges the string tables "string*.xml" lying directly in the folder.
void TPlatform::MergeStringTables(const char* prefix) {
  // File names come back with the prefix on. For "user:strings_de.xml" the first 5 characters are
  // dropped and "strings_de.xml" is tested, but the merge gets the full name, which still tells
  // the folder.
  const unsigned prefixLength = unsigned(std::strlen(prefix));
  str name;
  while (TFile::GetNextFile(prefix, &name, false)) {
    const str file = name.substr(prefixLength);
    if (std::strncmp(file.c_str(), "string", 6) == 0 && file.find(".xml") != str::npos)
      GetStringTable()->MergeStringTable(name);
  }
}

TPlatform::~TPlatform() {
  mData->DeleteWindowManager();
  mData->GetTaskList()->DestroyAll();
  if (mStartedUp) mData->DeleteSoundManager();
  mData->DeleteMiniVecDraw();
  // A facade that started nothing leaves a renderer that stood before it; one made during its life
  // goes with it.
  if (mStartedUp || !mHadRenderer) TRenderer::ShutDown();
  // Until here the windows, tasks, sound and renderer could still find the facade while being
  // destroyed. From here on GetInstance gives null, so the destructors of what follows must not
  // rely on it.
  mPlatform = nullptr;
  mData->DeleteStringTable();
  mData->DeleteAssetManager();
  delete mData;
  // Emptied by hand because the unique_ptr would free the list only after this body, when the
  // configuration is already cleared. The platform data is gone by now, so a listener's destructor
  // must not use it.
  mTextureRefreshListeners->DestroyAll();
  // Last, as everything before may read them.
  if (mStartedUp) {
    TConfig::Clear();
    TFile::ShutDownFileSystem();
  }
}

TWindowManager* TPlatform::GetWindowManager() const {
  return mData->GetWindowManager();
}

TFontData* TPlatform::GetFontData() const {
  return mData->GetFontData();
}

THmMiniVecDraw* TPlatform::GetMiniVecDraw() const {
  return mData->GetMiniVecDraw();
}

void TPlatform::SetUpMiniVecDraw() {
  mData->SetUpMiniVecDraw();
}

TStringTable* TPlatform::GetStringTable() const {
  return mData->GetStringTable();
}

TAssetManager* TPlatform::GetAssetManager() const {
  return mData->GetAssetManager();
}

TSoundManager* TPlatform::GetSoundManager() const {
  return mData->GetSoundManager();
}

bool TPlatform::InitSound() {
  return mData->InitSound();
}

TTaskList* TPlatform::GetTaskList() const {
  return mData->GetTaskList();
}

void TPlatform::AdoptTask(TTask* task) {
  GetTaskList()->AdoptTask(task);
}

bool TPlatform::OrphanTask(TTask* task) {
  return GetTaskList()->OrphanTask(task);
}

void TPlatform::AdoptTextureRefreshListener(TTask* task) {
  mTextureRefreshListeners->AdoptTask(task);
}

bool TPlatform::OrphanTextureRefreshListener(TTask* task) {
  return mTextureRefreshListeners->OrphanTask(task);
}

void TPlatform::GetEvent(TEvent* event) {
  mData->GetEvent(event);
}

void TPlatform::WakeUp() {
  TPlatformData::WakeUp();
}

bool TPlatform::IsForeground() const {
  return mData->IsForeground();
}

// The code is ignored; what marks a fault is the message kept in sExitError.
void TPlatform::Exit(int) {
  mData->RequestQuit();
}

void TPlatform::ExitWithError(const str& message) {
  // IsClosing is evaluated before ExitWithMessage calls Exit. Read afterwards, it would count this
  // very request as a close and no fault would ever get a box.
  ExitWithMessage(message, !IsClosing());
}

void TPlatform::ExitWithMessage(const str& message, bool forBox) {
  // The message and its box flag are stored together, so a later fault changes neither. An empty
  // message leaves the place free for the next one, but still asks to quit.
  if (sExitError.empty()) {
    sExitError = message;
    sExitErrorInBox = forBox;
  }
  Exit(1);
}

const str& TPlatform::GetExitError() {
  return sExitError;
}

bool TPlatform::IsExitErrorForBox() {
  return sExitErrorInBox;
}

bool TPlatform::IsQuitRequested() const {
  return mData->IsQuitRequested();
}

bool TPlatform::IsClosing() const {
  return mData->IsAskedToClose();
}

void TPlatform::CreateApplicationWindow() {
  mData->QueueIdleTick();
}

void TPlatform::SetDisplay(unsigned width, unsigned height, bool fullscreen) {
  TWindowManager* manager = GetWindowManager();
  // The first call makes the screen and sizes it before the display is opened; later calls keep
  // the screen they find.
  if (!manager->GetScreen()) {
    TScreen* screen = new TScreen;
    manager->SetScreen(screen);
    screen->SetWindowSize(width, height);
  }
  mData->SetDisplay(width, height, fullscreen);
  // Tested before HasWindow because the first message wins: this one names the variables looked at
  // and goes to the log only, whereas the general one below may ask for a box.
  if (mData->FoundNoDisplay()) {
    ExitWithMessage(NoDisplayMessage(), false);
    return;
  }
  if (!mData->HasWindow()) {
    ExitWithError("The game's window could not be opened, and the game cannot go on without it.");
    return;
  }
  TRenderer* renderer = TRenderer::GetInstance();
  // One pop for one push: the rectangle on top is replaced by one of the new size, so the stack
  // does not grow with each display change. A failed opening returns earlier and leaves the
  // clipping as it was.
  renderer->PopClippingRectangle();
  renderer->PushClippingRectangle(TURect(0, 0, width, height));
}

void TPlatform::GetDisplay(unsigned* width, unsigned* height, bool* fullscreen) const {
  mData->GetDisplay(width, height, fullscreen);
}

bool TPlatform::SetFullscreen(bool fullscreen) {
  return mData->SetFullscreen(fullscreen);
}

bool TPlatform::IsFullscreen() const {
  return mData->IsFullscreen();
}

void TPlatform::SetWindowTitle(const char* title) {
  mData->SetWindowTitle(title);
}

void TPlatform::SetCursor(const std::shared_ptr<TTexture>& image, const TPoint& hotSpot, bool flag) {
  mData->SetCursor(image, hotSpot, flag);
}

void TPlatform::ShowCursor(bool show) {
  mData->ShowCursor(show);
}

TPlatform::ECursorMode TPlatform::GetCursorMode() const {
  return mData->GetCursorMode();
}

void TPlatform::OpenBrowser(const char* url) {
  mData->OpenBrowser(url);
}

void TPlatform::GenerateGUID(long* guid) {
  int32_t parts[4];
  hmGenerateGUID(parts);
  // The caller provides room for four values. Where long has 64 bits, a part with its top bit set
  // is sign-extended: the bits 0xFFFFFFFF arrive as -1.
  for (int i = 0; i < 4; ++i) guid[i] = parts[i];
}

uint32_t TPlatform::Rand() {
  return mData->GetRandom().Rand32();
}
