// The platform layer's construction, its owned managers and the event pull.
#include "platform/sdl/platformdata.h"

#include <SDL.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/asset.h"
#include "core/buildinfo.h"
#include "core/closing.h"
#include "core/debug.h"
#include "file/file.h"
#include "platform/sdl/glwindow.h"
#include "platform/sdl/quitsignalhandler.h"
#include "platform/sdl/x11closewatch.h"
#include "script/runbudget.h"
#include "sound/soundmanager.h"
#include "task/tasklist.h"
#include "text/fontdata.h"
#include "text/hmminivecdraw.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

namespace {

// The folder that holds the program's "assets": the program's own folder or the one above it (a build
// keeps the program in a subfolder beside the staged assets). Empty when neither does.
std::string FindResourcesFolder() {
  // readlink cuts a longer path to the buffer without a word: a path that fills it is read again.
  std::string folder(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", &folder[0], folder.size());
    if (length <= 0) return "";
    if (size_t(length) < folder.size()) {
      folder.resize(size_t(length));
      break;
    }
    folder.resize(folder.size() * 2);
  }
  for (int level = 0; level < 2; ++level) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0) return "";
    folder.resize(slash);
    if (access((folder + "/assets").c_str(), F_OK) == 0) return folder;
  }
  return "";
}

// The event type that wakes the event loop, while a platform layer has the event system started.
std::atomic<uint32_t> sWakeUpEvent{0};

// The platform layer that has the event system started.
const TPlatformData* sEventOwner = nullptr;

// For a script that runs long meanwhile.
bool AskedToClose() {
  return sEventOwner && sEventOwner->IsAskedToClose();
}

void SleepMilliseconds(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}

void OpenUrl(const char* url) {
  if (SDL_OpenURL(url) != 0) WriteDbg("Cannot open %s: %s", url, SDL_GetError());
}

// A record with the keyboard's modifiers now; input's time comes with the system event it was made of.
TEvent Record(int32_t type, int32_t data, int32_t x, int32_t y) {
  TEvent event;
  event.type = type;
  event.data = data;
  event.x = x;
  event.y = y;
  event.modifiers = TPlatformData::Modifiers();
  return event;
}

// Deletes the object while the owner still leads to it, as its destructor may look itself up through the
// platform, then clears the owner.
template <class T>
void DeleteThenClear(std::unique_ptr<T>& owner) {
  delete owner.get();
  (void)owner.release();
}

}  // namespace

TPlatformData::TPlatformData()
    : mTaskList(new TTaskList),
      mWindowManager(new TWindowManager),
      mStringTable(new TStringTable),
      mFontData(new TFontData),
      mSleep(SleepMilliseconds),
      mOpenBrowser(OpenUrl) {}

TPlatformData::TPlatformData(int, char**, bool)
    : mTaskList(new TTaskList), mFontData(new TFontData), mSleep(SleepMilliseconds), mOpenBrowser(OpenUrl) {
  std::srand(unsigned(std::time(nullptr)));
  TClosing::Reset();
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    mEventsStarted = true;
    mQuitSignalHandler = std::make_unique<TQuitSignalHandler>();
    static const uint32_t wakeUpEvent = SDL_RegisterEvents(1);
    if (wakeUpEvent != uint32_t(-1)) sWakeUpEvent = wakeUpEvent;
    sEventOwner = this;
    TRunBudget::SetInterruptCheck(&AskedToClose);
  } else {
    WriteDbg("Cannot start the event system: %s", SDL_GetError());
  }
  const std::string resources = FindResourcesFolder();
  if (!resources.empty() && chdir(resources.c_str()) != 0)
    WriteDbg("Cannot change to the folder %s", resources.c_str());
  TFile::ScanForResources();
  mWindowManager.reset(new TWindowManager);
  mAssetManager.reset(new TAssetManager);
  mStringTable.reset(new TStringTable);
  TPlatform::StartTimer();
  mFolders = TUserFolders::Find(buildinfo::kPublisher, buildinfo::kProductName);
  mVersion = buildinfo::kVersion;
  mWindowTitle = buildinfo::kProductName;
  TDisplayHost::SetInstance(this);
}

TPlatformData::~TPlatformData() {
  mPassSaves.reset();
  if (TDisplayHost::GetInstance() == this) TDisplayHost::SetInstance(nullptr);
  // The cursor belongs to the video system, which ends with the window (and with it full screen and the
  // context); the managers the facade has not deleted go after them, tasks before the sound they hold.
  if (mCursor) SDL_FreeCursor(mCursor);
  mWindow.reset();
  DeleteThenClear(mWindowManager);
  mTaskList->DestroyAll();
  DeleteThenClear(mSoundManager);
  if (mEventsStarted) {
    sWakeUpEvent = 0;
    if (sEventOwner == this) {
      TRunBudget::SetInterruptCheck(nullptr);
      sEventOwner = nullptr;
    }
    mQuitSignalHandler.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  // What was cut short for the closing is over (the sounds' decoding ended with them): a game started
  // after in the process starts afresh.
  TClosing::Reset();
}

str TPlatformData::GetProductName() const {
  str name = buildinfo::kProductName;
  name.downcase();
  return name;
}

str TPlatformData::GetVersion() const {
  return mVersion;
}

void TPlatformData::DeleteWindowManager() {
  DeleteThenClear(mWindowManager);
}

void TPlatformData::DeleteAssetManager() {
  DeleteThenClear(mAssetManager);
}

void TPlatformData::DeleteStringTable() {
  DeleteThenClear(mStringTable);
}

void TPlatformData::DeleteSoundManager() {
  DeleteThenClear(mSoundManager);
}

bool TPlatformData::InitSound() {
  if (!mSoundManager) mSoundManager.reset(new TSoundManager);
  return mSoundManager->Init();
}

void TPlatformData::SetForeground(bool foreground) {
  // Focus and minimising both report one change: the sounds pause and resume once.
  if (mForeground == foreground) return;
  mForeground = foreground;
  if (mSoundManager) mSoundManager->PauseAllSounds(!foreground, -1);
}

int32_t TPlatformData::Modifiers() {
  const SDL_Keymod state = SDL_GetModState();
  int32_t modifiers = 0;
  if (state & KMOD_SHIFT) modifiers |= TEvent::kModifierShift;
  if (state & KMOD_CTRL) modifiers |= TEvent::kModifierControl;
  if (state & KMOD_ALT) modifiers |= TEvent::kModifierOption;
  return modifiers;
}

void TPlatformData::GetEvent(TEvent* event) {
  mPassSaves.reset();
  mPassSaves.emplace();
  if ((mQuitRequested || TClosing::IsAsked()) && !mQuitSent) {
    mQuitSent = true;
    *event = Record(TEvent::kEventQuit, 0, 0, 0);
    return;
  }
  if (mQueue.empty()) {
    SDL_Event system;
    if (!WaitForSystemEvent(&system)) {
      IdleStep();
      *event = Record(TEvent::kEventIdle, 0, 0, 0);
      return;
    }
    QueueEvent(system);
  }
  *event = mQueue.front();
  mQueue.pop_front();
}

void TPlatformData::RequestQuit() {
  mQuitRequested = true;
  TClosing::Ask();
}

bool TPlatformData::IsAskedToClose() const {
  if (mQuitRequested || TClosing::IsAsked()) return true;
  if (!mEventsStarted) return false;
  // Also a signal SDL has noted but not queued yet.
  SDL_PumpEvents();
  if (mWindow) mWindow->GetCloseWatch()->Pumped();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
    TClosing::Ask();
    return true;
  }
  SDL_Event events[32];
  const int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  const bool closed = std::any_of(events, events + std::max(count, 0), [](const SDL_Event& event) {
    return event.window.event == SDL_WINDOWEVENT_CLOSE;
  });
  if (closed) TClosing::Ask();
  return closed;
}

uint32_t TPlatformData::GetIdleWait() const {
  const uint32_t tasks = mTaskList->GetIdleWait();
  return mWindowManager ? std::min(tasks, mWindowManager->GetIdleWait()) : tasks;
}

bool TPlatformData::WaitForSystemEvent(SDL_Event* system) {
  if (!mEventsStarted) return false;
  // Work due on every pass still waits a millisecond for input, so that it does not spin the processor.
  const uint32_t wait = std::clamp<uint32_t>(GetIdleWait(), 1, kLongestWait);
  // The close watch leaves the window system's events to this wait meanwhile.
  const TX11CloseWatch::TEventWait waiting(mWindow ? mWindow->GetCloseWatch() : nullptr);
  const int got = SDL_WaitEventTimeout(system, int(wait));
  // A failed wait counts as no event; a wake-up only ends the wait.
  return got == 1 && system->type != sWakeUpEvent.load();
}

void TPlatformData::WakeUp() {
  const uint32_t type = sWakeUpEvent.load();
  if (type == 0) return;
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

void TPlatformData::IdleStep() {
  // In the background each idle tick sleeps 10 ms longer, up to a second.
  if (mForeground) {
    mSleepTime = 0;
  } else {
    mSleepTime = std::min(mSleepTime + kBackgroundSleepStep, kBackgroundSleepLimit);
    mSleep(mSleepTime);
  }
  if (mSoundManager) mSoundManager->HandleNotifications();
  mTaskList->DoAll(TTask::kIdleContext);
}

void TPlatformData::Queue(int32_t type, int32_t data, int32_t x, int32_t y) {
  mQueue.push_back(Record(type, data, x, y));
}

bool TPlatformData::OpenBrowser(const char* url) {
  if (!url || (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0)) {
    WriteDbg("Refused to open \"%s\": only http and https addresses open in the browser", url ? url : "");
    return false;
  }
  mOpenBrowser(url);
  return true;
}
