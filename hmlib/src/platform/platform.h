#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/str.h"

class TAssetManager;
class TFontData;
class THmMiniVecDraw;
class TPlatform;
class TPlatformData;
class TSoundManager;
class TStringTable;
class TTask;
class TTaskList;
class TTexture;
class TWindowManager;
struct TEvent;
struct TPoint;

// The game's main function: the facade and the command line.
using TGameMain = void (*)(TPlatform* platform, const char* commandLine);

// The one object through which the rest of the engine reaches the platform: the managers and the main
// task list it owns, the event stream, the display and cursor, the browser and clipboard, the random
// generator and the configuration. The configuration and the timer work before it exists.
class TPlatform {
 public:
  static constexpr const char* kEncryptionKey = "encryptionkey";
  static constexpr const char* kGameVersion = "version";
  static constexpr const char* kPublisherName = "publisher";
  static constexpr const char* kGameName = "gamename";
  static constexpr const char* kInstallKey = "installkey";
  static constexpr const char* kSneakView = "sneakview";
  static constexpr const char* kComputerId = "computerid";
  static constexpr const char* kCheatMode = "cheatmode";
  static constexpr const char* kCheatCode = "cheatcode";
  // The archives of the assets folder the program cannot run without, names separated by blanks.
  static constexpr const char* kRequiredArchives = "requiredarchives";
  // The settings the settings file must give, names separated by blanks.
  static constexpr const char* kRequiredSettings = "requiredsettings";
  // The picture the window shows from its first moment until the game draws its first screen.
  static constexpr const char* kFirstPicture = "firstpicture";
  // The settings file in the assets folder.
  static constexpr const char* kSettingsFile = "settings.xml";

  // The kind of an extended mouse event (the event's data).
  enum ExtendedMouseEvents {
    kControlClickUp = 0,  // release with Control held, or of the secondary button
    kControlClick = 1,
    kOptionClickUp = 2,  // release with Option held, or of the third button
    kOptionClick = 3,
    kWheelXPositive = 4,
    kWheelXNegative = 5,
    kWheelYPositive = 6,
    kWheelYNegative = 7,
  };

  // How the cursor is drawn; this engine knows one way.
  enum ECursorMode { kCursorModeNormal = 0 };

  static str GetConfig(const str& key, const str& defaultValue);
  static void SetConfig(const str& key, const str& value);
  static bool IsEnabled(const str& key);

  // Milliseconds since the platform layer was built, wrapping modulo 2^32.
  static uint32_t Timer();
  // Takes the timer's start time: the platform layer calls it when it is built.
  static void StartTimer();
  // Replaces the monotonic millisecond source (tests drive time by hand); empty restores the clock.
  static void SetTimeSource(std::function<uint64_t()> nowMilliseconds);

  // Starts the engine on the platform layer, which it owns from now on: the window script, the machine
  // identity, the settings, the folders, the resource scan, the string tables, the game's name and version.
  explicit TPlatform(TPlatformData* data);
  // A facade that starts nothing: a platform layer with only the window manager, an empty string table
  // and the main task list, no folders, settings, scans or window script. For tests of the layers above;
  // a renderer made while it stands (the windows and pictures make one on first use) goes with it.
  TPlatform();
  // Tears the engine down in order; the configuration is emptied last but one, after everything that
  // reads it.
  ~TPlatform();
  TPlatform(const TPlatform&) = delete;
  TPlatform& operator=(const TPlatform&) = delete;

  // The facade, or null before it is made and after it is torn down.
  static TPlatform* GetInstance() { return mPlatform; }
  TPlatformData* GetPlatformData() const { return mData; }

  TWindowManager* GetWindowManager() const;
  TStringTable* GetStringTable() const;
  TAssetManager* GetAssetManager() const;
  // The font registry, for the life of the facade.
  TFontData* GetFontData() const;
  // The glyph rasteriser: null until the first display set-up makes and calibrates it.
  THmMiniVecDraw* GetMiniVecDraw() const;
  // Makes and calibrates the glyph rasteriser unless it exists; needs the display's OpenGL context
  // (SetDisplay calls it; tests that draw text without a platform window call it themselves).
  void SetUpMiniVecDraw();
  // Null before InitSound.
  TSoundManager* GetSoundManager() const;
  // Makes the sound manager when there is none, then starts it; false when no audio device works.
  bool InitSound();

  // The main task list: an idle pass on every idle tick, a draw pass before every frame.
  TTaskList* GetTaskList() const;
  // The main task list owns the task from now on.
  void AdoptTask(TTask* task);
  // Takes the task back without deleting it (deferred while the list runs); false when absent.
  bool OrphanTask(TTask* task);
  // A list that owns the tasks given to it until they are orphaned or the facade goes; nothing runs it.
  void AdoptTextureRefreshListener(TTask* task);
  bool OrphanTextureRefreshListener(TTask* task);

  // The next event: the quit event once after Exit, else queued input in the order it happened, else an
  // idle tick after the idle work. It sleeps until input arrives or the idle work is due.
  void GetEvent(TEvent* event);
  // Ends the event loop's sleep from any thread, so the idle work runs at once (a sound has finished).
  static void WakeUp();
  // Whether the application is the active one.
  bool IsForeground() const;
  // Asks the application to quit: the event stream delivers the quit event next.
  void Exit(int code);
  // Asks the application to quit for a fault it cannot go on with: once the game is torn down, the
  // player is told the message as a damaged install is, and the program ends with a failure status.
  // The first message stays. A fault that comes once the game is asked to close (by the player, a quit
  // signal or the game itself) goes to the log only: nobody is waiting to read a box.
  void ExitWithError(const str& message);
  // The message ExitWithError took since the facade was made, "" when none; it outlives the facade.
  static const str& GetExitError();
  // Whether that message is for a message box, or for the log only.
  static bool IsExitErrorForBox();
  bool IsQuitRequested() const;
  // Whether the game is asked to quit: by Exit, or by the system (a quit signal, the window's close
  // button) with the event still to come. Work that would only be undone (a window, the first screen)
  // need not start.
  bool IsClosing() const;
  // The window itself comes with the first SetDisplay; this only queues an idle tick.
  void CreateApplicationWindow();

  // Opens or changes the display: a centred window, or full screen at that size. A window that cannot
  // be opened ends the game with an error; for want of a display, one that names where it looked
  // (DISPLAY, WAYLAND_DISPLAY) and goes to the log only, as no box could show it.
  void SetDisplay(unsigned width, unsigned height, bool fullscreen);
  void GetDisplay(unsigned* width, unsigned* height, bool* fullscreen) const;
  // Switches between a window and full screen at the display's size; false when the switch failed.
  bool SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  // Whether drawing may start.
  bool GetDisplayReady() const { return true; }
  void SetWindowTitle(const char* title);
  // The cursor from a picture (magenta pixels transparent); an empty picture or the flag set change
  // nothing.
  void SetCursor(const std::shared_ptr<TTexture>& image, const TPoint& hotSpot, bool flag);
  void ShowCursor(bool show);
  ECursorMode GetCursorMode() const;

  // Opens an http or https address in the user's browser without waiting; anything else is refused.
  void OpenBrowser(const char* url);
  // The clipboard is not used: nothing is stored, and it reads empty.
  bool StringToClipboard(const str& text) { return false; }
  str StringFromClipboard() { return str(); }

  void GenerateGUID(long* guid);
  // The next value of the platform's random generator.
  uint32_t Rand();

 private:
  TPlatform(TPlatformData* data, bool startUp);
  void StartUp();
  void ReadSettings();
  void MergeStringTables(const char* prefix);
  // ExitWithError's work: the message for a box, or for the log only.
  void ExitWithMessage(const str& message, bool forBox);

  static TPlatform* mPlatform;

  std::unique_ptr<TTaskList> mTextureRefreshListeners;
  TPlatformData* mData;
  bool mStartedUp;
  bool mHadRenderer;  // a renderer stood before the facade was made
};
