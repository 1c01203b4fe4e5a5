#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/color.h"
#include "core/event.h"
#include "core/random.h"
#include "core/rect.h"
#include "core/str.h"
#include "platform/frameratelog.h"
#include "platform/platform.h"
#include "platform/userfolders.h"
#include "prefs/prefs.h"
#include "render/displayhost.h"

class TAssetManager;
class TFontData;
class THmMiniVecDraw;
class TGLWindow;
class TQuitSignalHandler;
class TSoundManager;
class TStringTable;
class TTaskList;
class TTexture;
class TWindowManager;
struct SDL_Cursor;
union SDL_Event;

// The platform layer behind TPlatform, on SDL2 and POSIX: the window and its OpenGL context, the event
// queue, the folders, and the managers the engine owns for the life of the process. The facade owns the
// one instance. It is the display host through which the renderer opens and closes frames.
class TPlatformData : public TDisplayHost {
 public:
  // Records waiting to be returned, oldest first.
  using EventQueue = std::deque<TEvent>;
  using Sleeper = std::function<void(uint32_t milliseconds)>;
  // Hands a checked web address to the desktop.
  using BrowserOpener = std::function<void(const char* url)>;

  static constexpr uint32_t kBackgroundSleepStep = 10;
  static constexpr uint32_t kBackgroundSleepLimit = 1000;
  // The longest wait for an event even with no idle work due: the window system's own housekeeping
  // (such as keeping the screen saver off) runs while events are pumped.
  static constexpr uint32_t kLongestWait = 1000;

  // The whole layer: starts the event system, maps the assets, makes the window, asset and string
  // managers, takes the start time and finds the folders. The arguments are not read.
  TPlatformData(int argc, char** argv, bool flag);
  // Only the window manager, an empty string table and the main task list: no folders, scans or system.
  // For tests.
  TPlatformData();
  ~TPlatformData() override;
  TPlatformData(const TPlatformData&) = delete;
  TPlatformData& operator=(const TPlatformData&) = delete;

  // The product's name, lower-cased, and its version.
  str GetProductName() const;
  str GetVersion() const;
  void GetViewPortScale(float* scale) const { *scale = mViewPortScale; }
  const TUserFolders& GetFolders() const { return mFolders; }
  TRandom& GetRandom() { return mRandom; }

  void SetGameMain(TGameMain main) { mGameMain = main; }
  TGameMain GetGameMain() const { return mGameMain; }
  // The program's arguments after its name, each followed by one blank.
  const str& GetCommandLine() const { return mCommandLine; }
  void SetCommandLine(const str& commandLine) { mCommandLine = commandLine; }

  TWindowManager* GetWindowManager() const { return mWindowManager.get(); }
  TAssetManager* GetAssetManager() const { return mAssetManager.get(); }
  TStringTable* GetStringTable() const { return mStringTable.get(); }
  TSoundManager* GetSoundManager() const { return mSoundManager.get(); }
  TFontData* GetFontData() const { return mFontData.get(); }
  THmMiniVecDraw* GetMiniVecDraw() const { return mMiniVecDraw.get(); }
  // Makes the glyph rasteriser unless it exists and calibrates it on the current OpenGL context.
  void SetUpMiniVecDraw();
  // Shut-down deletes it before the renderer it draws through.
  void DeleteMiniVecDraw();
  TTaskList* GetTaskList() const { return mTaskList.get(); }
  void DeleteWindowManager();
  void DeleteAssetManager();
  void DeleteStringTable();
  void DeleteSoundManager();
  // Makes the sound manager when there is none, then starts it.
  bool InitSound();

  // --- events ---

  // The next record: the quit record once after a quit request, else the oldest queued record, else one
  // system event waited for until the idle work is due (at least 1 ms, at most kLongestWait), else the
  // idle work and an idle tick. A pass of the event loop runs from one call to the next: the saves of the
  // preference store it asked for are held (TPrefs::TSaveBatch) and go out before its frame (BeginDraw,
  // EndDraw) or as it ends, at the next call, before any wait.
  void GetEvent(TEvent* event);
  // Milliseconds until the idle work is due (TTask::kNotDue: only an event makes it due): the main task
  // list's and the window manager's.
  uint32_t GetIdleWait() const;
  // Ends the event loop's wait from any thread: the idle work runs at once.
  static void WakeUp();
  // Turns one system event into its records (in the order they are returned) and their side effects.
  // The records of the player's input carry when it reached the game, and a held key's repeat says so.
  void QueueEvent(const SDL_Event& event);
  const EventQueue& GetQueue() const { return mQueue; }
  // Also tells every thread the game is closing (TClosing).
  void RequestQuit();
  // The record of an application command without engine meaning.
  void QueueIdleTick() { Queue(TEvent::kEventIdle, 0, 0, 0); }
  bool IsQuitRequested() const { return mQuitRequested; }
  // Whether the game is asked to quit, also by the system (a quit signal, the window's close button)
  // with the request still waiting in its queue, which it leaves there for the event loop.
  bool IsAskedToClose() const;
  bool IsForeground() const override { return mForeground; }
  // Activation: the foreground flag, and every sound paused in the background.
  void SetForeground(bool foreground);
  // How the idle step sleeps in the background (tests count instead).
  void SetSleeper(Sleeper sleeper) { mSleep = std::move(sleeper); }
  // The modifier bits of the keyboard now.
  static int32_t Modifiers();

  // --- display ---

  // The first call makes the window, hidden, at that size or full screen, and shows it with its first
  // frame (the configuration's first picture, or black) on it from the moment it appears; every later
  // call sizes, centres or switches to full screen. False, with a message, when the window could not be
  // made or switched.
  bool SetDisplay(unsigned width, unsigned height, bool fullscreen);
  // Whether the window could not be made for want of a display to show it on.
  bool FoundNoDisplay() const { return mFoundNoDisplay; }
  // Switches keeping the display's size; true when nothing was to do or the switch worked.
  bool SetFullscreen(bool fullscreen);
  // A full-screen game whose player went elsewhere leaves the screen (out of full screen, which gives the
  // desktop its display mode back, and minimised); called again when the player is back, it fills the
  // screen again. It stays a full-screen game throughout. Nothing without full screen.
  void SwapDisplayMode();
  bool IsFullscreen() const override { return mFullscreen; }
  void GetDisplay(unsigned* width, unsigned* height, bool* fullscreen) const;
  bool HasWindow() const;
  bool BeginDraw(bool keep) override;
  void EndDraw(bool swap) override;
  // Called with each frame about to be shown, its back buffer current (tests read the frames shown).
  void SetFrameWatcher(std::function<void()> watcher) { mFrameWatcher = std::move(watcher); }
  void FillRect(int x, int y, int width, int height, const TColor& color,
                const std::shared_ptr<TTexture>& texture);
  void SetWindowTitle(const char* title);
  const str& GetWindowTitle() const { return mWindowTitle; }

  // --- cursor ---

  // Shows or hides the cursor over the window.
  void ShowCursor(bool show);
  bool IsCursorShown() const override { return mCursorShown; }
  // The picture becomes the cursor over the window, its magenta pixels transparent. The flag set or an
  // empty picture change nothing.
  void SetCursor(const std::shared_ptr<TTexture>& image, const TPoint& hotSpot, bool flag);
  TPlatform::ECursorMode GetCursorMode() const { return mCursorMode; }
  // The pointer in display coordinates (0, 0 without a window).
  TPoint GetMouse() const override;
  // A point in window pixels in display coordinates: the display may be scaled onto the window.
  TPoint WindowToDisplay(int x, int y) const;

  // Hands an http or https address to the desktop's opener as one argument, without a shell and without
  // waiting; false, with a message, for any other address.
  bool OpenBrowser(const char* url);
  // What opens the addresses that pass the check (tests record them instead).
  void SetBrowserOpener(BrowserOpener opener) { mOpenBrowser = std::move(opener); }

 private:
  // False when the idle step is due: the wait ended without an event, failed or was woken up.
  bool WaitForSystemEvent(SDL_Event* system);
  void IdleStep();
  void Queue(int32_t type, int32_t data, int32_t x, int32_t y);
  void QueueKeyDown(const SDL_Event& event);
  void QueueTextInput(const char* utf8);
  void QueueCharacter(unsigned char character, const TPoint& mouse);
  void QueueMouseButton(const SDL_Event& event, bool down);
  void QueueWheel(const SDL_Event& event);
  void QueueWindowEvent(const SDL_Event& event);
  // The records queued from the one at first on, made of an input event: when it reached the game, and
  // whether a held key's repeat made them.
  void StampInput(const SDL_Event& event, size_t first);
  bool OpenWindow(unsigned width, unsigned height, bool fullscreen);
  void FitDisplayToWindow();
  // The picture of the first frame that the configuration names, or null.
  static std::shared_ptr<TTexture> LoadFirstPicture();
  // Draws the first frame, which shows the window.
  void ShowFirstFrame(unsigned width, unsigned height);
  // The window's first frame: the picture over black, or black alone.
  void DrawFirstFrame(unsigned width, unsigned height, const std::shared_ptr<TTexture>& picture);
  void InstallBuiltInCursor();

  TRandom mRandom;
  std::unique_ptr<TGLWindow> mWindow;
  bool mQuitRequested = false;
  // While the event system is started.
  std::unique_ptr<TQuitSignalHandler> mQuitSignalHandler;
  bool mQuitSent = false;
  TGameMain mGameMain = nullptr;
  str mCommandLine;
  bool mForeground = true;
  TUserFolders mFolders;
  str mVersion;
  std::unique_ptr<TTaskList> mTaskList;
  std::unique_ptr<TWindowManager> mWindowManager;
  std::unique_ptr<TAssetManager> mAssetManager;
  std::unique_ptr<TSoundManager> mSoundManager;
  std::unique_ptr<TStringTable> mStringTable;
  std::unique_ptr<TFontData> mFontData;
  std::unique_ptr<THmMiniVecDraw> mMiniVecDraw;
  float mViewPortScale = 1.0f;
  EventQueue mQueue;
  std::optional<TPrefs::TSaveBatch> mPassSaves;  // from the first event on
  bool mCursorShown = true;
  bool mFullscreen = false;
  bool mFoundNoDisplay = false;
  bool mSwappedOut = false;  // full screen, but off the screen while the player is elsewhere
  TPlatform::ECursorMode mCursorMode = TPlatform::kCursorModeNormal;
  str mWindowTitle;
  SDL_Cursor* mCursor = nullptr;
  bool mEventsStarted = false;
  uint32_t mSleepTime = 0;
  Sleeper mSleep;
  BrowserOpener mOpenBrowser;
  std::function<void()> mFrameWatcher;
  // The moment the last frame shown was, on SDL's clock and on TPlatform::Timer, once what came while it
  // was drawn was taken in.
  struct TShownMoment {
    uint32_t sdlTicks = 0;
    uint32_t timer = 0;
  };
  TShownMoment mLastShown;
  TFrameRateLog mFrameRateLog;
};
